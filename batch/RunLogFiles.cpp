#include "batch/RunLogFiles.h"

#include "core/FileUtils.h"
#include "platform/Cp1251.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

namespace {

const std::string kStars(50, '*');

void AppendLine(std::string& text, const std::string& utf8Line) {
    text += Utf8ToCp1251(utf8Line);
    text += "\r\n";
}

}  // namespace

void SaveFileOpsList(const std::vector<std::string>& fileOps) {
    std::string text;
    for (const std::string& line : fileOps) AppendLine(text, line);
    WriteFileAtomically(AppFilePath(kFileOpsFileName), text);
}

void SaveRunLog(const std::vector<std::string>& lines, bool append, TDateTime date) {
    const std::string fileName = AppFilePath(kRunLogFileName);
    // Held from reading the old log to the rename: another instance saving
    // its log meanwhile would otherwise have its log replaced by ours (it
    // read the file before our rename), or we would lose its. A Stop asked
    // while waiting for it ends the wait; the stop that ended the run does
    // not: that run's log is worth the wait.
    const bool stoppedBefore = StopFlagSet();
    const TFileLock lock = TFileLock::Acquire(fileName, TFileLock::DefaultWait(),
                                              [stoppedBefore] { return !stoppedBefore && StopFlagSet(); });
    std::string text;
    if (append && FileExists(fileName)) {
        text = ReadFileBytes(fileName);
        text += "\r\n\r\n";
    }
    AppendLine(text, kStars);
    AppendLine(text, FormatShortDate(date));
    AppendLine(text, kStars);
    for (const std::string& line : lines) AppendLine(text, line);
    WriteFileAtomically(fileName, text);
}

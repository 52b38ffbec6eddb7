#include "core/OrientationIni.h"

#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/IniText.h"
#include "platform/Locale.h"

#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kSectionPrefix = "Image ";
const char* const kAuthor = "Tessamorin";
constexpr int32_t kSurvey = 2;

// The file gives the section's name back as written, in the Windows-1251
// bytes it is compared by (IniKeepsText: a character it lacks would be
// written as "?" and stand for other names too, whose orientation it would
// then replace; a control character would end the section's line early),
// and no blank at either end is trimmed away.
bool FileKeepsName(const std::string& name) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !name.empty() && !blank(name.front()) && !blank(name.back()) && IniKeepsText(name);
}

// The message for a name that stands for something other than a file: a
// directory, a FIFO, a device or a socket; 0 for anything else.
int NoFileMessage(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return msgIsDirectoryFmt;
        case fs::file_type::fifo: return msgIsFifoFmt;
        case fs::file_type::character:
        case fs::file_type::block: return msgIsDeviceFmt;
        case fs::file_type::socket: return msgIsSocketFmt;
        default: return 0;
    }
}

// Says what IniFile names when no models file can be there: something
// that is no regular file, or a path (a link's too) into a folder that
// does not exist, where not even the lock file beside it can be made.
void RefuseWhatCannotBeTheFile(const std::string& iniFile) {
    std::error_code error;
    const fs::file_type type = fs::status(iniFile, error).type();
    if (const int message = NoFileMessage(type)) RaiseErrorFmt(MessageText(message), {iniFile});
    if (type != fs::file_type::not_found) return;
    std::string target;
    try {
        target = FinalTargetOf(iniFile);
    } catch (const std::exception&) {
        return;  // a loop of links: the lock says so
    }
    const std::string folder = fs::path(target).parent_path().string();
    if (!folder.empty() && !DirectoryExists(folder)) RaiseErrorFmt(MessageText(msgFolderMissingFmt), {iniFile, folder});
}

void WriteSection(TIniFile& ini, const std::string& section, TDateTime now, const TOrientation& t) {
    ini.WriteString(section, "Date", FormatShortDate(now));
    ini.WriteString(section, "Time", FormatLongTime(now));
    ini.WriteInteger(section, "Survey", kSurvey);
    ini.WriteString(section, "PlaneX0", FloatToStr(t.X0));
    ini.WriteString(section, "PlaneY0", FloatToStr(t.Y0));
    ini.WriteString(section, "PlaneA11", FloatToStr(t.A11));
    ini.WriteString(section, "PlaneA12", FloatToStr(t.A12));
    ini.WriteString(section, "PlaneA21", FloatToStr(t.A21));
    ini.WriteString(section, "PlaneA22", FloatToStr(t.A22));
    ini.WriteString(section, "Author", kAuthor);
}

}  // namespace

bool WriteOrientationIni(const std::string& iniFile, const std::string& imageName, const TOrientation& t) {
    const TDateTime now = Now();  // date and time of one instant
    if (!FileKeepsName(imageName)) RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    RefuseWhatCannotBeTheFile(iniFile);
    // Other instances of the program write the same file: from reading it
    // to renaming the new copy over it, nobody else may, or one of the two
    // changes would be lost.
    TFileLock lock;
    try {
        lock = TFileLock::Acquire(iniFile);
    } catch (const std::exception&) {
        RaiseErrorFmt(MessageText(msgFileLockFailedFmt), {iniFile});
    }
    // Read once, and only as far as it is ini text: a scan of a gigabyte
    // named by mistake is refused at its first bytes that are none.
    TIniFile ini(iniFile, TIniSectionMatch::Exact, TIniLoad::TextOnly);
    if (ini.State() == TIniFileState::Unreadable) {
        RefuseWhatCannotBeTheFile(iniFile);  // it may have become one meanwhile
        RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {iniFile});
    }
    if (ini.State() == TIniFileState::NotText) RaiseErrorFmt(MessageText(msgNotIniFileFmt), {iniFile});
    try {
        WriteSection(ini, kSectionPrefix + imageName, now, t);
        ini.UpdateFile();
    } catch (const std::exception&) {
        RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    }
    return true;
}

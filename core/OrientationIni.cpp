#include "core/OrientationIni.h"

#include "core/FileUtils.h"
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

#include <algorithm>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kSectionPrefix = "Image ";
const char* const kAuthor = "Tessamorin";
constexpr int32_t kSurvey = 2;

// The file gives the section's name back as written, in the Windows-1251
// bytes it is compared by: every character is one of Windows-1251's (one it
// lacks would be written as "?" and stand for other names too, whose
// orientation it would then replace; a name from an old disk is such bytes
// already), no control character ends the section's line early, and no
// blank at either end is trimmed away. Raises, naming the image and the
// reason, for a name the file cannot keep.
void CheckFileKeepsName(const std::string& name, const std::string& iniFile) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (name.empty()) RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    if (blank(name.front()) || blank(name.back())) RaiseErrorFmt(MessageText(msgNameBlankEndFmt), {name});
    if (const std::string c = FirstCharacterCp1251Lacks(name); !c.empty())
        RaiseErrorFmt(MessageText(msgNameCharNotCp1251Fmt), {name, c});
    const std::string bytes = Utf8ToCp1251(name);
    const auto bad = std::find_if_not(bytes.begin(), bytes.end(), IsIniLineByte);
    if (bad != bytes.end()) RaiseErrorFmt(MessageText(msgNameByteNotIniFmt), {name, int{static_cast<unsigned char>(*bad)}});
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
    CheckFileKeepsName(imageName, iniFile);
    RefuseWhatCannotBeTheFile(iniFile);
    // Other instances of the program write the same file: from reading it
    // to renaming the new copy over it, nobody else may, or one of the two
    // changes would be lost. A stop ends the wait for them: the run ends
    // without this orientation rather than after the wait.
    TFileLock lock;
    try {
        lock = TFileLock::Acquire(iniFile, TFileLock::DefaultWait(), StopFlagSet);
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

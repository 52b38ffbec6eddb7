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

namespace {

const char* const kSectionPrefix = "Image ";
const char* const kAuthor = "Tessamorin";
constexpr int32_t kSurvey = 2;

// The file gives the section's name back as written, in the Windows-1251
// bytes it is compared by: every character is one of Windows-1251's (one it
// lacks would be written as "?" and stand for other names too, whose
// orientation it would then replace; a name from an old disk is such bytes
// already), no control character ends the section's line early, and no
// blank at either end is trimmed away.
bool FileKeepsName(const std::string& name) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (name.empty() || blank(name.front()) || blank(name.back())) return false;
    const std::string bytes = Utf8ToCp1251(name, '\0');  // a NUL for a character it lacks
    return std::all_of(bytes.begin(), bytes.end(), IsIniLineByte);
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
    // A file that is no ini text (a scan of a gigabyte named by mistake) is
    // refused at its first bytes that are none, rather than read whole at
    // every image; what is no regular file is one that cannot be read.
    if (NamesNoIniText(iniFile))
        RaiseErrorFmt(MessageText(FileExists(iniFile) ? msgNotIniFileFmt : msgCannotOpenFileFmt), {iniFile});
    TIniFile ini(iniFile, TIniSectionMatch::Exact);
    if (ini.State() == TIniFileState::Unreadable) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {iniFile});
    if (ini.State() == TIniFileState::NotText) RaiseErrorFmt(MessageText(msgNotIniFileFmt), {iniFile});
    try {
        WriteSection(ini, kSectionPrefix + imageName, now, t);
        ini.UpdateFile();
    } catch (const std::exception&) {
        RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    }
    return true;
}

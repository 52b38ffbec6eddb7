#include "core/OrientationIni.h"

#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"

#include <exception>
#include <fstream>

namespace {

const char* const kSectionPrefix = "Image ";
const char* const kAuthor = "Tessamorin";
constexpr int32_t kSurvey = 2;

// An existing file that cannot be read would be rewritten with our section
// alone: the other images' sections would be lost.
bool ExistsButUnreadable(const std::string& fileName) {
    return FileExists(fileName) && !std::ifstream(fileName, std::ios::binary);
}

// The file gives the section's name back as written: every character is
// one of Windows-1251's (another would read back as "?" and stand for other
// names too, whose orientation it would then replace), no control character
// ends the section's line early, and no blank at either end is trimmed away.
bool FileKeepsName(const std::string& name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return Cp1251ToUtf8(Utf8ToCp1251(name)) == name;
}

}  // namespace

bool WriteOrientationIni(const std::string& iniFile, const std::string& imageName, const TOrientation& t) {
    const std::string section = kSectionPrefix + imageName;
    const TDateTime now = Now();  // date and time of one instant
    if (ExistsButUnreadable(iniFile)) RaiseErrorFmt(MessageText(msgCannotOpenFileFmt), {iniFile});
    if (!FileKeepsName(imageName)) RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    try {
        TIniFile ini(iniFile);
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
        ini.UpdateFile();
    } catch (const std::exception&) {
        RaiseErrorFmt(MessageText(msgFileWriteErrorFmt), {iniFile});
    }
    return true;
}

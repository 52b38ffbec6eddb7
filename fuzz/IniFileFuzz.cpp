// The ini reader (platform/IniFile.h) and the models ini, which the program
// rewrites in place: the input is read as an ini file, every section, key
// and value is read through the API, then WriteOrientationIni adds one
// image's section and the file is read again. Everything the file held
// before must read back the same: rewriting one section never loses or
// changes another. A file is refused exactly when it is no ini text, and a
// refused file stays byte for byte.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/OrientationIni.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/IniText.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kImage = "/fuzz/Лист.tif";
const std::string kImageSection = "Image " + kImage;

using TKeys = std::vector<std::pair<std::string, std::string>>;
using TSnapshot = std::vector<std::pair<std::string, TKeys>>;

// What the API shows of the file, the image's own section left out.
TSnapshot Snapshot(const std::string& path) {
    TIniFile ini(path, TIniSectionMatch::Exact);
    // Names of ini text read back as they are; a file that is none may hold
    // 0x98, which reads as "?".
    const bool text = ini.State() == TIniFileState::Text;
    TSnapshot snapshot;
    for (const std::string& section : ini.ReadSections()) {
        FuzzCheck(ini.SectionExists(section) || !text);
        if (section == kImageSection) continue;
        TKeys keys;
        for (const std::string& key : ini.ReadSection(section)) {
            FuzzCheck(ini.ValueExists(section, key) || !text);
            keys.emplace_back(key, ini.ReadString(section, key, ""));
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        snapshot.emplace_back(section, std::move(keys));
    }
    // The case-insensitive reader reads the same file without fault.
    TIniFile caseless(path);
    for (const std::string& section : caseless.ReadSections()) FuzzCheck(caseless.SectionExists(section) || !text);
    return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".ini");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const TSnapshot before = Snapshot(path);

    const TOrientation t{7400123.25, 5600456.5, 0.5, -0.25, 0.125, 2.0};
    try {
        FuzzCheck(WriteOrientationIni(path, kImage, t));
    } catch (const Exception&) {
        FuzzCheck(!IsIniText(input));
        FuzzCheck(ReadFileBytes(path) == input);
        return 0;
    }
    FuzzCheck(IsIniText(input));
    FuzzCheck(IsIniText(ReadFileBytes(path)));
    FuzzCheck(Snapshot(path) == before);
    TIniFile ini(path, TIniSectionMatch::Exact);
    FuzzCheck(ini.ReadString(kImageSection, "PlaneX0", "") == FloatToStr(t.X0));
    FuzzCheck(ini.ReadString(kImageSection, "PlaneA22", "") == FloatToStr(t.A22));
    return 0;
}

// The ini reader (platform/IniFile.h) and the models ini, which the program
// rewrites in place: the input is read as an ini file, every section, key
// and value is read through the API, then WriteOrientationIni adds one
// image's section and the file is read again. Everything the file held
// before must read back the same: rewriting one section never loses or
// changes another.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/OrientationIni.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"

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
    TIniFile ini(path);
    TSnapshot snapshot;
    for (const std::string& section : ini.ReadSections()) {
        FuzzCheck(ini.SectionExists(section));
        if (SameTextCI(Utf8ToCp1251(section), Utf8ToCp1251(kImageSection))) continue;
        TKeys keys;
        for (const std::string& key : ini.ReadSection(section)) {
            FuzzCheck(ini.ValueExists(section, key));
            keys.emplace_back(key, ini.ReadString(section, key, ""));
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        snapshot.emplace_back(section, std::move(keys));
    }
    return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".ini");
    const TSnapshot before = Snapshot(path);

    const TOrientation t{7400123.25, 5600456.5, 0.5, -0.25, 0.125, 2.0};
    try {
        FuzzCheck(WriteOrientationIni(path, kImage, t));
    } catch (const Exception&) {
        return 0;
    }
    FuzzCheck(Snapshot(path) == before);
    TIniFile ini(path);
    FuzzCheck(ini.ReadString(kImageSection, "PlaneX0", "") == FloatToStr(t.X0));
    FuzzCheck(ini.ReadString(kImageSection, "PlaneA22", "") == FloatToStr(t.A22));
    return 0;
}

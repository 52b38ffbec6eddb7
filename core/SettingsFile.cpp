#include "core/SettingsFile.h"

#include "core/FileUtils.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/SettingRanges.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathSpelling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace {

const std::string kInterface = "Interface";
const std::string kParams = "Params";

// A setting of the file: its key, its variable and how an empty string is
// read. Keys are read in any order (they are independent) and written in
// the order of the table.
struct TSettingEntry {
    const char* Key;
    std::variant<int32_t*, bool*, uint8_t*, float*, std::string*> Variable;
    bool EmptyKeepsValue = false;  // an empty text leaves the variable as it is
    bool Path = false;             // a path, found again in the spelling that exists
};

// The "Params" section, in file order.
const TSettingEntry kParamsEntries[] = {
    {"OrientRasters", &OrientRasters},
    {"TessamorinMode", &TessamorinMode},
    {"SaveResultMode", &SaveResultMode},
    {"OrientSC", &OrientSC},
    {"ModelsIni", &ModelsIni, true, true},
    {"CalcFrameCoords", &CalcFrameCoords},
    {"SaveNomenCrdsFmt", &SaveNomenCrdsFmt},
    {"ProcessImages", &ProcessImages},
    {"RotateImages", &RotateImages},
    {"SmoothRotate", &SmoothRotate},
    {"RotateMinAng", &RotateMinAng},
    {"CropImages", &CropImages},
    {"ConvertImages", &ConvertImages},
    {"ConvertFormat", &ConvertFormat},
    {"TiffSwapRB", &TiffSwapRB},
    {"JpegQuality", &JpegQuality},
    {"RenameImages", &RenameImages},
    {"RenameMode", &RenameMode},
    {"Prefix", &Prefix},
    {"DeleteSourceFiles", &DeleteSourceFiles},
    {"ReplaceFiles", &ReplaceFiles},
    {"SaveResultsDir", &SaveResultsDir, true, true},
    {"SaveInOrigPlace", &SaveInOrigPlace},
    {"SaveDirStructure", &SaveDirStructure},
    {"CropLeft", &CropLeft},
    {"CropTop", &CropTop},
    {"CropRight", &CropRight},
    {"CropBottom", &CropBottom},
    {"AddBackGrndOnCrop", &AddBackGrndOnCrop},
    {"IsWhiteBackGrnd", &IsWhiteBackGrnd},
    {"RasterFullInMemory", &RasterFullInMemory},
    {"CashedRasterView", &CashedRasterView},
    {"FineFrameSearch", &FineFrameSearch},
    {"MarkFoundCorners", &MarkFoundCorners},
    {"SearchFrameOnHandsOrient", &SearchFrameOnHandsOrient},
    {"MaxFrameError", &MaxFrameError},
    {"DefaultResolution", &DefaultResolution},
    {"AfterHandsOrientWait", &AfterHandsOrientWait},
    {"FirstPntX", &FirstPntX},
    {"FirstPntY", &FirstPntY},
    {"CopyLastNXYZToClipBrd", &CopyLastNXYZToClipBrd},
    {"NXYZClosePoligon", &NXYZClosePoligon},
    {"ConvertGrayToRGBOnSaveTiff", &ConvertGrayToRGBOnSaveTiff},
    {"WriteTransToTif", &WriteTransToTif},
    {"WriteGrndsToTif", &WriteGrndsToTif},
    {"DMFDrawGrid", &DMFDrawGrid},
};

// The preview window's keys of the "Interface" section, in file order.
const TSettingEntry kPreviewEntries[] = {
    {"PreviewFileCntrPnlWidth", &PreviewFileCntrPnlWidth},
    {"PreviewInfoPnlWidth", &PreviewInfoPnlWidth},
    {"PreviewInfoPnlVisible", &PreviewInfoPnlVisible},
    {"PreviewDirsPnlHeight", &PreviewDirsPnlHeight},
    {"PreviewLogInfoPnlHeight", &PreviewLogInfoPnlHeight},
    {"PreviewWindowState", &PreviewWindowState},
    {"PreviewShowHints", &PreviewShowHints},
};

// A path as the file keeps it, in Windows-1251: a name the program holds as
// UTF-8 text and a name from an old disk, held as its Windows-1251 bytes,
// are written alike. Read back, each name takes the spelling that exists
// (platform/PathSpelling.h), so that the path leads where it led; a text
// no path can be (InSettingTextRange) reads as def.
std::string ReadPath(const TIniFile& ini, const std::string& section, const std::string& key,
                     const std::string& def) {
    std::string text = ini.ReadString(section, key, def);
    return InSettingTextRange(text) ? ExistingSpelling(text) : def;
}

// Reads one setting with its current value as the default. A Byte keeps
// only the low 8 bits of the integer; a Single is read in the user's number
// format; a text outside InSettingTextRange (longer than a path can be, a
// control character) is refused like a number that is none.
void ReadSetting(const TIniFile& ini, const std::string& section, const TSettingEntry& e) {
    std::visit(
        [&](auto* v) {
            using T = std::remove_pointer_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                *v = ini.ReadInteger(section, e.Key, *v);
            } else if constexpr (std::is_same_v<T, bool>) {
                *v = ini.ReadBool(section, e.Key, *v);
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                *v = static_cast<uint8_t>(ini.ReadInteger(section, e.Key, *v) & 0xFF);
            } else if constexpr (std::is_same_v<T, float>) {
                double d = 0;
                if (ini.ValueExists(section, e.Key) && TryStrToFloat(ini.ReadString(section, e.Key, ""), d) &&
                    std::fabs(d) <= 3.4e38)
                    *v = static_cast<float>(d);
            } else {
                std::string text = e.Path ? ReadPath(ini, section, e.Key, *v) : ini.ReadString(section, e.Key, *v);
                if (!(e.EmptyKeepsValue && text.empty()) && InSettingTextRange(text)) *v = text;
            }
        },
        e.Variable);
}

void WriteSetting(TIniFile& ini, const std::string& section, const TSettingEntry& e) {
    std::visit(
        [&](auto* v) {
            using T = std::remove_pointer_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t>)
                ini.WriteInteger(section, e.Key, *v);
            else if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(section, e.Key, *v);
            else if constexpr (std::is_same_v<T, float>)
                ini.WriteString(section, e.Key, FloatToStr(*v));
            else
                ini.WriteString(section, e.Key, *v);
        },
        e.Variable);
}

int Limit(int v, int low, int high) { return std::max(low, std::min(v, high)); }

// A directory the file names, taken when it exists. A NUL in the text
// would let the part before it pass the test.
bool ExistingDirectory(const std::string& dir) { return InSettingTextRange(dir) && DirectoryExists(dir); }

void LoadWindowState(const TIniFile& ini, ISettingsWindow& w) {
    int page = ini.ReadInteger(kInterface, "TabVisible", 0);
    w.SetActivePage(std::max(0, std::min(page, w.PageCount() - 1)));

    std::vector<std::string> history;
    for (int n = 0; ini.ValueExists(kInterface, "Item" + std::to_string(n)); ++n) {
        std::string dir = ReadPath(ini, kInterface, "Item" + std::to_string(n), "");
        if (ExistingDirectory(dir)) history.push_back(dir);
    }
    w.SetDirHistory(history);

    std::string dir1 = ReadPath(ini, kInterface, "Dir1", "");
    if (ExistingDirectory(dir1) && CountFiles(dir1, 300) <= 300) w.SetSourceDir(1, dir1);
    std::string dir2 = ReadPath(ini, kInterface, "Dir2", "");
    if (ExistingDirectory(dir2)) w.SetSourceDir(2, dir2);
}

void LoadWindowFilters(const TIniFile& ini, ISettingsWindow& w) {
    for (int which = 1; which <= 2; ++which) {
        int index = ini.ReadInteger(kInterface, "Filter" + std::to_string(which), 0);
        w.SetFilterIndex(which, std::max(0, std::min(index, w.FilterCount(which) - 1)));
    }
    w.SetIncludeSubDir(ini.ReadBool(kInterface, "IncludeSubDir", false));
    w.SetShowInfo(ini.ReadBool(kInterface, "ShowInfo", true));
}

void LoadInterface(const TIniFile& ini, ISettingsWindow* window) {
    MaxSaveDirs = ini.ReadInteger(kInterface, "MaxSaveDirs", MaxSaveDirs);
    if (window) LoadWindowState(ini, *window);
    std::string previewDir = ReadPath(ini, kInterface, "PreviewDir", "");
    if (ExistingDirectory(previewDir)) PreviewDir = previewDir;
    PreviewZoom = ini.ReadInteger(kInterface, "PreviewZoom", PreviewZoom);
    if (window) LoadWindowFilters(ini, *window);
    FlatStyle = ini.ReadBool(kInterface, "FlatStyle", true);
    if (window) window->SetFlatStyleActive(FlatStyle);
    SaveLog = ini.ReadBool(kInterface, "SaveLog", SaveLog);
    AppendLog = ini.ReadBool(kInterface, "AppendLog", AppendLog);
    for (const auto& e : kPreviewEntries) ReadSetting(ini, kInterface, e);
}

int Limit(int v, const TSettingRange& range) {
    return Limit(v, static_cast<int>(range.Min), static_cast<int>(range.Max));
}

// A Single outside the range the settings dialogs accept, as they show it,
// goes back to its default: the dialogs would refuse it (a resolution of
// 1e-30 shows as "0.0"), and a run would work with it (a negative
// RotateMinAng rotates and resamples every scan, an upright one too).
float InRangeOr(float value, const TSettingRange& range, float def) {
    return InShownSettingRange(value, range) ? value : def;
}

// The same for a place in millimetres that only the settings file sets.
int32_t InRangeOr(int32_t value, const TSettingRange& range, int32_t def) {
    return InSettingRange(value, range) ? value : def;
}

// Brings every value read into its range before anything computes with it:
// those that size, index, divide or wait, and those that only the settings
// file sets. Every other value is kept as read, also out of range: its users
// refuse it themselves and say so (the run logs "Неверно указана система
// координат" for an OrientSC outside 0..11 and skips the step; a crop margin
// outside kCropMarginRange fails the crop step), instead of quietly working
// with another value.
void ClampSettings() {
    MaxSaveDirs = std::max(MaxSaveDirs, 1);
    PreviewZoom = Limit(PreviewZoom, 0, 8);
    PreviewFileCntrPnlWidth = Limit(PreviewFileCntrPnlWidth, kPanelSizeRange);
    PreviewInfoPnlWidth = Limit(PreviewInfoPnlWidth, kPanelSizeRange);
    PreviewDirsPnlHeight = Limit(PreviewDirsPnlHeight, kPanelSizeRange);
    PreviewLogInfoPnlHeight = Limit(PreviewLogInfoPnlHeight, kPanelSizeRange);
    PreviewWindowState = Limit(PreviewWindowState, 0, 2);
    if (PreviewWindowState == 1) PreviewWindowState = 0;
    JpegQuality = static_cast<uint8_t>(Limit(JpegQuality, 1, 100));
    AfterHandsOrientWait = Limit(AfterHandsOrientWait, kAfterHandsWaitRange);
    FirstPntX = InRangeOr(FirstPntX, kFirstPointRange, SettingDefault::FirstPntX());
    FirstPntY = InRangeOr(FirstPntY, kFirstPointRange, SettingDefault::FirstPntY());
    RotateMinAng = InRangeOr(RotateMinAng, kRotateMinAngRange, SettingDefault::RotateMinAng());
    MaxFrameError = InRangeOr(MaxFrameError, kMaxFrameErrorRange, SettingDefault::MaxFrameError());
    DefaultResolution = InRangeOr(DefaultResolution, kDefaultResolutionRange, SettingDefault::DefaultResolution());
}

void SaveInterface(TIniFile& ini, const ISettingsWindow* window) {
    ini.WriteInteger(kInterface, "MaxSaveDirs", MaxSaveDirs);
    if (window) {
        const std::vector<std::string> history = window->DirHistory();
        // Keys of a longer history saved earlier would come back at the next
        // load: remove them.
        for (int n = static_cast<int>(history.size()); ini.ValueExists(kInterface, "Item" + std::to_string(n)); ++n)
            ini.DeleteKey(kInterface, "Item" + std::to_string(n));
        for (size_t n = 0; n < history.size(); ++n) ini.WriteString(kInterface, "Item" + std::to_string(n), history[n]);
        ini.WriteInteger(kInterface, "TabVisible", window->ActivePage());
        ini.WriteInteger(kInterface, "Filter1", window->FilterIndex(1));
        ini.WriteInteger(kInterface, "Filter2", window->FilterIndex(2));
        ini.WriteString(kInterface, "Dir1", window->SourceDir(1));
        ini.WriteString(kInterface, "Dir2", window->SourceDir(2));
        ini.WriteBool(kInterface, "IncludeSubDir", window->IncludeSubDir());
    }
    ini.WriteBool(kInterface, "FlatStyle", FlatStyle);
    ini.WriteBool(kInterface, "SaveLog", SaveLog);
    ini.WriteBool(kInterface, "AppendLog", AppendLog);
    if (window) ini.WriteBool(kInterface, "ShowInfo", window->ShowInfo());
    for (const auto& e : kPreviewEntries) WriteSetting(ini, kInterface, e);
    ini.WriteString(kInterface, "PreviewDir", PreviewDir);
    ini.WriteInteger(kInterface, "PreviewZoom", PreviewZoom);
}

}  // namespace

void LoadSettingsFrom(const std::string& fileName, ISettingsWindow* window) {
    TIniFile ini(fileName);
    LoadInterface(ini, window);
    for (const auto& e : kParamsEntries) ReadSetting(ini, kParams, e);
    ClampSettings();
}

bool SaveSettingsTo(const std::string& fileName, const ISettingsWindow* window) {
    try {
        // The file is read again and written back: another instance saving
        // at the same time must not have its keys lost between the two.
        const TFileLock lock = TFileLock::Acquire(fileName);
        TIniFile ini(fileName);
        SaveInterface(ini, window);
        for (const auto& e : kParamsEntries) WriteSetting(ini, kParams, e);
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        // The main window is closing: the box has no owner.
        ShowMessageBox(TBoxOwner::NoOwner(), Format(MessageText(msgCannotWriteSettings), {fileName}),
                       MessageText(msgAttention), TMsgDlgType::Warning, mbOK);
        return false;
    }
}

void LoadSettings(ISettingsWindow* window) { LoadSettingsFrom(AppFilePath(kSettingsFileName), window); }

bool SaveSettings(const ISettingsWindow* window) { return SaveSettingsTo(AppFilePath(kSettingsFileName), window); }

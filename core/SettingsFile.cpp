#include "core/SettingsFile.h"

#include "core/FileUtils.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const std::string kInterface = "Interface";
const std::string kParams = "Params";

// Reads one setting of each kind with its current value as the default.
class SettingsReader {
public:
    SettingsReader(const TIniFile& ini, const std::string& section) : ini_(ini), section_(section) {}

    void Int(const char* key, int32_t& v) const { v = ini_.ReadInteger(section_, key, v); }
    void Bool(const char* key, bool& v) const { v = ini_.ReadBool(section_, key, v); }
    // Only the low 8 bits of the integer are kept, as a Byte.
    void Byte(const char* key, uint8_t& v) const {
        v = static_cast<uint8_t>(ini_.ReadInteger(section_, key, v) & 0xFF);
    }
    void Single(const char* key, float& v) const {
        double d = 0;
        if (ini_.ValueExists(section_, key) && TryStrToFloat(ini_.ReadString(section_, key, ""), d) &&
            std::fabs(d) <= 3.4e38)
            v = static_cast<float>(d);
    }
    void String(const char* key, std::string& v) const { v = ini_.ReadString(section_, key, v); }
    // An empty value keeps the current one.
    void NonEmptyString(const char* key, std::string& v) const {
        std::string s = ini_.ReadString(section_, key, "");
        if (!s.empty()) v = s;
    }

private:
    const TIniFile& ini_;
    const std::string& section_;
};

class SettingsWriter {
public:
    SettingsWriter(TIniFile& ini, const std::string& section) : ini_(ini), section_(section) {}
    void Int(const char* key, int32_t v) const { ini_.WriteInteger(section_, key, v); }
    void Bool(const char* key, bool v) const { ini_.WriteBool(section_, key, v); }
    void Byte(const char* key, uint8_t v) const { ini_.WriteInteger(section_, key, v); }
    void Single(const char* key, float v) const { ini_.WriteString(section_, key, FloatToStr(v)); }
    void String(const char* key, const std::string& v) const { ini_.WriteString(section_, key, v); }

private:
    TIniFile& ini_;
    const std::string& section_;
};

int Limit(int v, int low, int high) { return std::max(low, std::min(v, high)); }

void LoadWindowState(const TIniFile& ini, ISettingsWindow& w) {
    int page = ini.ReadInteger(kInterface, "TabVisible", 0);
    w.SetActivePage(std::max(0, std::min(page, w.PageCount() - 1)));

    std::vector<std::string> history;
    for (int n = 0; ini.ValueExists(kInterface, "Item" + std::to_string(n)); ++n) {
        std::string dir = ini.ReadString(kInterface, "Item" + std::to_string(n), "");
        if (DirectoryExists(dir)) history.push_back(dir);
    }
    w.SetDirHistory(history);

    std::string dir1 = ini.ReadString(kInterface, "Dir1", "");
    if (DirectoryExists(dir1) && CountFiles(dir1, 300) <= 300) w.SetSourceDir(1, dir1);
    std::string dir2 = ini.ReadString(kInterface, "Dir2", "");
    if (DirectoryExists(dir2)) w.SetSourceDir(2, dir2);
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
    SettingsReader r(ini, kInterface);
    r.Int("MaxSaveDirs", MaxSaveDirs);
    if (window) LoadWindowState(ini, *window);
    std::string previewDir = ini.ReadString(kInterface, "PreviewDir", "");
    if (DirectoryExists(previewDir)) PreviewDir = previewDir;
    r.Int("PreviewZoom", PreviewZoom);
    if (window) LoadWindowFilters(ini, *window);
    FlatStyle = ini.ReadBool(kInterface, "FlatStyle", true);
    if (window) window->SetFlatStyleActive(FlatStyle);
    r.Bool("SaveLog", SaveLog);
    r.Bool("AppendLog", AppendLog);
    r.Int("PreviewFileCntrPnlWidth", PreviewFileCntrPnlWidth);
    r.Int("PreviewInfoPnlWidth", PreviewInfoPnlWidth);
    r.Bool("PreviewInfoPnlVisible", PreviewInfoPnlVisible);
    r.Int("PreviewDirsPnlHeight", PreviewDirsPnlHeight);
    r.Int("PreviewLogInfoPnlHeight", PreviewLogInfoPnlHeight);
    r.Int("PreviewWindowState", PreviewWindowState);
    r.Bool("PreviewShowHints", PreviewShowHints);
}

void LoadParams(const TIniFile& ini) {
    SettingsReader r(ini, kParams);
    r.Bool("OrientRasters", OrientRasters);
    r.Bool("TessamorinMode", TessamorinMode);
    r.Byte("SaveResultMode", SaveResultMode);
    r.NonEmptyString("ModelsIni", ModelsIni);
    r.Int("OrientSC", OrientSC);
    r.Bool("CalcFrameCoords", CalcFrameCoords);
    r.Byte("SaveNomenCrdsFmt", SaveNomenCrdsFmt);
    r.Bool("ProcessImages", ProcessImages);
    r.Bool("RotateImages", RotateImages);
    r.Bool("SmoothRotate", SmoothRotate);
    r.Single("RotateMinAng", RotateMinAng);
    r.Bool("CropImages", CropImages);
    r.Bool("TiffSwapRB", TiffSwapRB);
    r.Byte("JpegQuality", JpegQuality);
    r.Bool("ConvertImages", ConvertImages);
    r.Byte("ConvertFormat", ConvertFormat);
    r.Bool("RenameImages", RenameImages);
    r.Byte("RenameMode", RenameMode);
    r.String("Prefix", Prefix);
    r.Bool("DeleteSourceFiles", DeleteSourceFiles);
    r.Bool("ReplaceFiles", ReplaceFiles);
    r.NonEmptyString("SaveResultsDir", SaveResultsDir);
    r.Bool("SaveInOrigPlace", SaveInOrigPlace);
    r.Bool("SaveDirStructure", SaveDirStructure);
    r.Int("CropLeft", CropLeft);
    r.Int("CropTop", CropTop);
    r.Int("CropRight", CropRight);
    r.Int("CropBottom", CropBottom);
    r.Bool("AddBackGrndOnCrop", AddBackGrndOnCrop);
    r.Bool("IsWhiteBackGrnd", IsWhiteBackGrnd);
    r.Bool("RasterFullInMemory", RasterFullInMemory);
    r.Bool("CashedRasterView", CashedRasterView);
    r.Bool("FineFrameSearch", FineFrameSearch);
    r.Bool("MarkFoundCorners", MarkFoundCorners);
    r.Bool("SearchFrameOnHandsOrient", SearchFrameOnHandsOrient);
    r.Single("MaxFrameError", MaxFrameError);
    r.Single("DefaultResolution", DefaultResolution);
    r.Int("AfterHandsOrientWait", AfterHandsOrientWait);
    r.Int("FirstPntX", FirstPntX);
    r.Int("FirstPntY", FirstPntY);
    r.Bool("CopyLastNXYZToClipBrd", CopyLastNXYZToClipBrd);
    r.Bool("NXYZClosePoligon", NXYZClosePoligon);
    r.Bool("ConvertGrayToRGBOnSaveTiff", ConvertGrayToRGBOnSaveTiff);
    r.Bool("WriteTransToTif", WriteTransToTif);
    r.Bool("WriteGrndsToTif", WriteGrndsToTif);
    r.Bool("DMFDrawGrid", DMFDrawGrid);
}

// Brings every loaded value into the range its users index or divide by,
// so that a hand-edited file can never send a later step out of bounds.
void ClampSettings() {
    MaxSaveDirs = std::max(MaxSaveDirs, 1);
    PreviewZoom = Limit(PreviewZoom, 0, 8);
    PreviewFileCntrPnlWidth = std::max(PreviewFileCntrPnlWidth, 50);
    PreviewInfoPnlWidth = std::max(PreviewInfoPnlWidth, 50);
    PreviewDirsPnlHeight = std::max(PreviewDirsPnlHeight, 50);
    PreviewLogInfoPnlHeight = std::max(PreviewLogInfoPnlHeight, 50);
    PreviewWindowState = Limit(PreviewWindowState, 0, 2);
    if (PreviewWindowState == 1) PreviewWindowState = 0;
    SaveResultMode = static_cast<uint8_t>(std::min<int>(SaveResultMode, 1));
    OrientSC = Limit(OrientSC, 0, kCoordSystemCount - 1);
    SaveNomenCrdsFmt = static_cast<uint8_t>(std::min<int>(SaveNomenCrdsFmt, 2));
    ConvertFormat = static_cast<uint8_t>(std::min<int>(ConvertFormat, 2));
    JpegQuality = static_cast<uint8_t>(Limit(JpegQuality, 1, 100));
    RenameMode = static_cast<uint8_t>(std::min<int>(RenameMode, 1));
    AfterHandsOrientWait = std::max(AfterHandsOrientWait, 0);
    if (!std::isfinite(RotateMinAng) || RotateMinAng < 0) RotateMinAng = 0.5f;
    if (!std::isfinite(MaxFrameError) || MaxFrameError < 0) MaxFrameError = 4.0f;
    if (!std::isfinite(DefaultResolution) || DefaultResolution <= 0) DefaultResolution = 200.0f;
}

void SaveInterface(TIniFile& ini, const ISettingsWindow* window) {
    SettingsWriter w(ini, kInterface);
    w.Int("MaxSaveDirs", MaxSaveDirs);
    if (window) {
        const std::vector<std::string> history = window->DirHistory();
        // Keys of a longer history saved earlier would come back at the next
        // load: remove them.
        for (int n = static_cast<int>(history.size()); ini.ValueExists(kInterface, "Item" + std::to_string(n)); ++n)
            ini.DeleteKey(kInterface, "Item" + std::to_string(n));
        for (size_t n = 0; n < history.size(); ++n) w.String(("Item" + std::to_string(n)).c_str(), history[n]);
        w.Int("TabVisible", window->ActivePage());
        w.Int("Filter1", window->FilterIndex(1));
        w.Int("Filter2", window->FilterIndex(2));
        w.String("Dir1", window->SourceDir(1));
        w.String("Dir2", window->SourceDir(2));
        w.Bool("IncludeSubDir", window->IncludeSubDir());
    }
    w.Bool("FlatStyle", FlatStyle);
    w.Bool("SaveLog", SaveLog);
    w.Bool("AppendLog", AppendLog);
    if (window) w.Bool("ShowInfo", window->ShowInfo());
    w.Int("PreviewFileCntrPnlWidth", PreviewFileCntrPnlWidth);
    w.Int("PreviewInfoPnlWidth", PreviewInfoPnlWidth);
    w.Bool("PreviewInfoPnlVisible", PreviewInfoPnlVisible);
    w.Int("PreviewDirsPnlHeight", PreviewDirsPnlHeight);
    w.Int("PreviewLogInfoPnlHeight", PreviewLogInfoPnlHeight);
    w.Int("PreviewWindowState", PreviewWindowState);
    w.Bool("PreviewShowHints", PreviewShowHints);
    w.String("PreviewDir", PreviewDir);
    w.Int("PreviewZoom", PreviewZoom);
}

void SaveParams(TIniFile& ini) {
    SettingsWriter w(ini, kParams);
    w.Bool("OrientRasters", OrientRasters);
    w.Bool("TessamorinMode", TessamorinMode);
    w.Byte("SaveResultMode", SaveResultMode);
    w.Int("OrientSC", OrientSC);
    w.String("ModelsIni", ModelsIni);
    w.Bool("CalcFrameCoords", CalcFrameCoords);
    w.Byte("SaveNomenCrdsFmt", SaveNomenCrdsFmt);
    w.Bool("ProcessImages", ProcessImages);
    w.Bool("RotateImages", RotateImages);
    w.Bool("SmoothRotate", SmoothRotate);
    w.Single("RotateMinAng", RotateMinAng);
    w.Bool("CropImages", CropImages);
    w.Bool("ConvertImages", ConvertImages);
    w.Byte("ConvertFormat", ConvertFormat);
    w.Bool("TiffSwapRB", TiffSwapRB);
    w.Byte("JpegQuality", JpegQuality);
    w.Bool("RenameImages", RenameImages);
    w.Byte("RenameMode", RenameMode);
    w.String("Prefix", Prefix);
    w.Bool("DeleteSourceFiles", DeleteSourceFiles);
    w.Bool("ReplaceFiles", ReplaceFiles);
    w.String("SaveResultsDir", SaveResultsDir);
    w.Bool("SaveInOrigPlace", SaveInOrigPlace);
    w.Bool("SaveDirStructure", SaveDirStructure);
    w.Int("CropLeft", CropLeft);
    w.Int("CropTop", CropTop);
    w.Int("CropRight", CropRight);
    w.Int("CropBottom", CropBottom);
    w.Bool("AddBackGrndOnCrop", AddBackGrndOnCrop);
    w.Bool("IsWhiteBackGrnd", IsWhiteBackGrnd);
    w.Bool("RasterFullInMemory", RasterFullInMemory);
    w.Bool("CashedRasterView", CashedRasterView);
    w.Bool("FineFrameSearch", FineFrameSearch);
    w.Bool("MarkFoundCorners", MarkFoundCorners);
    w.Bool("SearchFrameOnHandsOrient", SearchFrameOnHandsOrient);
    w.Single("MaxFrameError", MaxFrameError);
    w.Single("DefaultResolution", DefaultResolution);
    w.Int("AfterHandsOrientWait", AfterHandsOrientWait);
    w.Int("FirstPntX", FirstPntX);
    w.Int("FirstPntY", FirstPntY);
    w.Bool("CopyLastNXYZToClipBrd", CopyLastNXYZToClipBrd);
    w.Bool("NXYZClosePoligon", NXYZClosePoligon);
    w.Bool("ConvertGrayToRGBOnSaveTiff", ConvertGrayToRGBOnSaveTiff);
    w.Bool("WriteTransToTif", WriteTransToTif);
    w.Bool("WriteGrndsToTif", WriteGrndsToTif);
    w.Bool("DMFDrawGrid", DMFDrawGrid);
}

}  // namespace

void LoadSettingsFrom(const std::string& fileName, ISettingsWindow* window) {
    TIniFile ini(fileName);
    LoadInterface(ini, window);
    LoadParams(ini);
    ClampSettings();
}

bool SaveSettingsTo(const std::string& fileName, const ISettingsWindow* window) {
    try {
        TIniFile ini(fileName);
        SaveInterface(ini, window);
        SaveParams(ini);
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        ShowMessageBox(Format(MessageText(msgCannotWriteSettings), {fileName}), MessageText(msgAttention),
                       TMsgDlgType::Warning, mbOK);
        return false;
    }
}

void LoadSettings(ISettingsWindow* window) { LoadSettingsFrom(AppFilePath(kSettingsFileName), window); }

bool SaveSettings(const ISettingsWindow* window) { return SaveSettingsTo(AppFilePath(kSettingsFileName), window); }

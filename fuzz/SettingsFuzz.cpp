// Loading the settings file (core/SettingsFile.h) with a main window: every
// value is brought into its valid range, the window is only given indices
// it has, and what was loaded, saved and loaded again stays the same
// (compared as values, fuzz/SettingsValues.h).
#include "fuzz/FuzzSupport.h"
#include "fuzz/SettingsValues.h"

#include "core/Exception.h"
#include "core/SettingRanges.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <string>
#include <vector>

namespace {

// Stands in for the main window: three pages, filter 1 with four entries and filter 2 with two,
// and every index it is given is checked, so an out-of-range value from the loaded file fails the
// run.
class TFakeWindow : public ISettingsWindow {
public:
    int PageCount() const override { return 3; }
    int ActivePage() const override { return page_; }
    void SetActivePage(int index) override {
        FuzzCheck(index >= 0 && index < PageCount());
        page_ = index;
    }
    std::vector<std::string> DirHistory() const override { return history_; }
    void SetDirHistory(const std::vector<std::string>& dirs) override { history_ = dirs; }
    int FilterCount(int which) const override { return which == 1 ? 4 : 2; }
    int FilterIndex(int which) const override { return filter_[which - 1]; }
    void SetFilterIndex(int which, int index) override {
        FuzzCheck(which == 1 || which == 2);
        // Besides 0 up to the count minus one, -1 is accepted.
        FuzzCheck(index >= -1 && index < FilterCount(which));
        filter_[which - 1] = index;
    }
    std::string SourceDir(int which) const override { return dir_[which - 1]; }
    void SetSourceDir(int which, const std::string& dir) override {
        FuzzCheck(which == 1 || which == 2);
        dir_[which - 1] = dir;
    }
    bool IncludeSubDir() const override { return subDir_; }
    void SetIncludeSubDir(bool on) override { subDir_ = on; }
    bool ShowInfo() const override { return showInfo_; }
    void SetShowInfo(bool on) override { showInfo_ = on; }
    void SetFlatStyleActive(bool) override {}

private:
    int page_ = 0;
    std::vector<std::string> history_;
    int filter_[2] = {0, 0};
    std::string dir_[2];
    bool subDir_ = false, showInfo_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch(data, size, ".ini");
    const std::string copy = fuzz::ScratchPath("-saved.ini");
    // Settings are globals, so they are reset before each input; values from an earlier input
    // would otherwise survive into this load.
    ResetSettingsToDefaults();
    TFakeWindow window;
    try {
        LoadSettingsFrom(path, &window);
    } catch (const Exception&) {
        // A file the loader refuses with an exception ends the run without further checks.
        return 0;
    }
    FuzzCheck(MaxSaveDirs >= 1 && PreviewZoom >= 0 && PreviewZoom <= 8 && JpegQuality >= 1 && JpegQuality <= 100);
    FuzzCheck(InShownSettingRange(RotateMinAng, kRotateMinAngRange) &&
              InShownSettingRange(MaxFrameError, kMaxFrameErrorRange) &&
              InShownSettingRange(DefaultResolution, kDefaultResolutionRange));
    for (const std::string* text : {&ModelsIni, &SaveResultsDir, &Prefix, &PreviewDir})
        FuzzCheck(InSettingTextRange(*text));

    // Snapshot of the loaded values, taken before saving, for the round-trip comparison below.
    const std::vector<settings_values::TSetting> loaded = settings_values::SettingsNow();
    // Any leftover copy is removed so the save writes a fresh file.
    std::remove(copy.c_str());
    FuzzCheck(SaveSettingsTo(copy, &window));
    // Defaults and a new window, so the second load has to restore everything from the saved copy
    // alone.
    ResetSettingsToDefaults();
    TFakeWindow again;
    // Outside the try block: a file this program saved must load without an exception.
    LoadSettingsFrom(copy, &again);
    std::remove(copy.c_str());
    FuzzCheck(settings_values::SettingsNow() == loaded);
    FuzzCheck(again.ActivePage() == window.ActivePage());
    return 0;
}

#pragma once
// Loading and saving "Tessamorin.ini" in the program directory: the settings
// of core/Settings.h plus the main-window state that has no variable (the
// directory history, the active page, the filters, the two directories, the
// subdirectory switch and the explanation panel).
#include <string>
#include <vector>

// What the settings file needs of the main window. The main window
// implements it; LoadSettings and SaveSettings take nullptr where there is no
// window yet (the window entries are then neither read nor written).
class ISettingsWindow {
public:
    virtual ~ISettingsWindow() = default;

    virtual int PageCount() const = 0;             // pgcMain
    virtual int ActivePage() const = 0;
    virtual void SetActivePage(int index) = 0;

    virtual std::vector<std::string> DirHistory() const = 0;  // cmbDirList items
    virtual void SetDirHistory(const std::vector<std::string>& dirs) = 0;

    virtual int FilterCount(int which) const = 0;  // cmbFilter1 / cmbFilter2 (which = 1, 2)
    virtual int FilterIndex(int which) const = 0;  // -1 when none is selected
    // Sets the item index and applies the filter (cmbFilterNChange).
    virtual void SetFilterIndex(int which, int index) = 0;

    virtual std::string SourceDir(int which) const = 0;  // dirSrc1 / dirSrc2
    // Selects the directory's drive in drvSrcN and shows the directory.
    virtual void SetSourceDir(int which, const std::string& dir) = 0;

    virtual bool IncludeSubDir() const = 0;  // chbIncludeSubDir
    virtual void SetIncludeSubDir(bool on) = 0;
    virtual bool ShowInfo() const = 0;  // btnInfo's Down state
    virtual void SetShowInfo(bool on) = 0;
    // Switches the flat-style component.
    virtual void SetFlatStyleActive(bool on) = 0;
};

// Reads the settings file; a missing file, section or key keeps defaults,
// and every value is brought into its valid range.
void LoadSettings(ISettingsWindow* window);
// Writes every key. On failure shows "Невозможно записать файл настроек: %s"
// (caption "Внимание") and returns false.
bool SaveSettings(const ISettingsWindow* window);

// The same on an explicit file (tests, and the two functions above).
void LoadSettingsFrom(const std::string& fileName, ISettingsWindow* window);
bool SaveSettingsTo(const std::string& fileName, const ISettingsWindow* window);

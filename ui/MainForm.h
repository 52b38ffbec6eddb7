#pragma once
// TMainForm, the main window: the operator assembles the work either as a
// hand-made list of files (page 1) or as a directory to search with a file
// filter (page 2), reads what Start will do in the explanation panel, and
// starts the run. It also opens the settings dialog, the preview and the
// about box, takes files and folders dropped from the desktop and applies
// the command line. Its controls hold the part of the settings file that
// has no variable (ISettingsWindow).
#include "core/SettingsFile.h"
#include "batch/windows/RunSource.h"
#include "batch/windows/WorkFrame.h"
#include "theming/FlatTheme.h"
#include "ui/FileListControls.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class THint;

class TMainForm : public QMainWindow, public ISettingsWindow, public IRunSource {
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Page 1: the hand-made list.
    QTabWidget* pgcMain;
    QWidget* tshCreateList;
    QGroupBox* GroupBox1;
    TDriveComboBox* drvSrc1;
    TDirectoryListBox* dirSrc1;
    TFileListBox* flbSrc1Files;
    QToolButton* btnAdd;
    TDragListBox* lbxSelList;  // item text: file name; Qt::UserRole: full path
    QComboBox* cmbFilter1;
    QPushButton* btnSelectAll;
    QPushButton* btnClearList;
    QPushButton* btnPreview1;
    // Page 2: the directory search.
    QWidget* tshFindInFolders;
    QGroupBox* GroupBox2;
    TDriveComboBox* drvSrc2;
    TDirectoryListBox* dirSrc2;
    TFileListBox* flbSrc2Files;
    QComboBox* cmbFilter2;
    QCheckBox* chbIncludeSubDir;
    QPushButton* btnPreview2;
    // Around the pages.
    QComboBox* cmbDirList;
    QToolButton* btnInfo;
    QGroupBox* GroupBox3;
    QPlainTextEdit* memInfo;
    QPushButton* btnSetup;
    QPushButton* btnStart;
    QPushButton* btnClose;
    QPushButton* btnHelp;
    QStatusBar* sbrMain;

    // Appends the file to the selection list; false when the list already
    // holds that path, or the same file under another name.
    bool AddFileToList(const std::string& fileName);
    // Empties the selection list (also after a run, before its results show).
    void btnClearListClick();
    // Set only after a "-v" start, until the operator works in this window.
    bool PreviewOnly() const { return previewOnly_; }
    // The preview's "В список" is work in this window too.
    void ClearPreviewOnly() { previewOnly_ = false; }
    // The mask of the chosen item of filter 1 or 2.
    std::string FilterMask(int which) const;

    // IRunSource: what a run reads.
    bool SearchPageShowing() const override;
    std::vector<std::string> SelectedPaths() const override;
    std::string SearchDirectory() const override;
    int SearchFilterIndex() const override;
    std::string SearchFilterMask(int index) const override;
    bool SearchSubDirectories() const override;

    // Handlers, named after component and event.
    void FormActivate();
    void btnStartClick();
    void btnSetupClick();
    void btnHelpClick();
    void btnInfoClick();
    void pgcMainChange();
    void dirSrc1Change();
    void drvSrcChange(int which);
    void cmbFilter1Change();
    void cmbFilter2Change();
    void cmbDirListClick();
    void cmbDirListKeyDown();
    void btnAddClick();
    void btnSelectAllClick();
    void lbxSelListClick();
    void flbSrc1FilesClick();
    void btnPreview1Click();
    void ListBoxMouseMove(QListWidget* list, QPoint pos);
    // Internal drags between the lists and onto the preview buttons; the
    // source is the list the drag data names (TDragListBox).
    bool AcceptsDrag(QWidget* target, QObject* source) const;
    void DragDrop(QWidget* target);

    // The command line (applied once, at the first showing).
    void ApplyCommandLine(const std::vector<std::string>& args);
    // Files go to the selection list (page 1); a directory among them opens
    // page 2 on it.
    void LoadFileNames(const std::vector<std::string>& list);
    // Rebuilds the explanation, while the window is visible.
    void UpdateInfo();

    THint* HintWindow() const { return HintWnd; }
    TWorkFrame* WorkFrame() const { return workFrame_; }
    bool Running() const { return running_; }
    // The window's close was accepted: the settings are saved and the
    // program is ending.
    bool Closed() const { return closed_; }
    // False once the close could not save the settings.
    bool SettingsSaved() const { return settingsSaved_; }

    // ISettingsWindow
    int PageCount() const override;
    int ActivePage() const override;
    void SetActivePage(int index) override;
    std::vector<std::string> DirHistory() const override;
    void SetDirHistory(const std::vector<std::string>& dirs) override;
    int FilterCount(int which) const override;
    int FilterIndex(int which) const override;
    void SetFilterIndex(int which, int index) override;
    std::string SourceDir(int which) const override;
    void SetSourceDir(int which, const std::string& dir) override;
    bool IncludeSubDir() const override;
    void SetIncludeSubDir(bool on) override;
    bool ShowInfo() const override;
    void SetShowInfo(bool on) override;
    void SetFlatStyleActive(bool on) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The run itself: the run window's Start.
    virtual void RunBatch();

private:
    void CreateControls();
    void StartInCurrentDirectory();
    QWidget* CreatePage1();
    QWidget* CreatePage2();
    void ConnectHandlers();
    void FillFilters();
    void WatchLists();

    TDirectoryListBox* ActiveDirList() const;
    TDriveComboBox* ActiveDriveCombo() const;
    QComboBox* ActiveFilter() const;
    QListWidget* ActiveFileSource() const;
    void DeleteSelectedPaths();
    void RebuildSelectionKeys();
    void FinishRun();
    std::string DirListPath() const;
    void ShellDrop(const std::vector<std::string>& paths);
    QWidget* DragSource(const QMimeData* mime) const;

    THint* HintWnd;
    QPointer<TWorkFrame> workFrame_;
    QListWidget* hintList_ = nullptr;
    int hintIndex_ = -1;
    bool previewOnly_ = false;
    bool commandLineApplied_ = false;
    bool running_ = false;
    bool closeAfterRun_ = false;
    bool closed_ = false;
    bool settingsSaved_ = true;
    // Paths of the selection list and the identities (device, inode) of
    // their files, so that a second spelling of a listed file is refused.
    std::unordered_set<std::string> selectionKeys_;

    // The flat style of all windows, switched by the setting FlatStyle; it
    // exists before the settings are loaded, and goes before the controls.
    static std::unique_ptr<TFlatTheme> CreateFlatTheme(TMainForm* form);
    std::unique_ptr<TFlatTheme> FlatTheme = CreateFlatTheme(this);

public:
    TFlatTheme& Theme() const { return *FlatTheme; }
};

extern TMainForm* MainForm;

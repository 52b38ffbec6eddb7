#pragma once
// TPreviewForm, the preview and result browser. It lists either the image
// files of one directory (directory mode) or a given list of files, normally
// the results of a run with their success and orientation flags (result
// mode). The selected image shows in a TRasterView at nine zoom levels with
// its ground points; the facts of the file show in a grid and, in result
// mode, the run's messages for it in a log pane. In directory mode a pop-up
// menu cuts, copies, pastes, deletes and opens files and writes a report.
//
// The entries live in a list model (ui/PreviewFileList.h) whose records
// carry the file's facts and its run messages, so sorting moves the messages
// with their files. What the window does with files and facts is in
// functions of their own: listing and facts on demand (PreviewListing.h),
// sort modes (PreviewSort.h), the facts grid (PreviewFacts.h), paste and
// delete (PreviewFileOps.h) and the report (PreviewReport.h).
//
// The member functions are spread over files by concern:
//   PreviewForm.cpp          the window: components, panels and their
//                            settings, keys, drops, closing
//   PreviewFormList.cpp      ShowFiles, listing, selection, sorting, the
//                            directory controls, list hints
//   PreviewFormView.cpp      opening the image, zoom, ground points, the
//                            caption, status texts, buttons and facts grid
//   PreviewFormFileOps.cpp   the pop-up menu's operations, "В список" and
//                            the report
//
// Every handler runs guarded: an error (an image that cannot be opened
// included) shows in the application's error box and never leaves the
// window, so ShowFiles always returns to its caller.
//
// Opening a large file takes a while, and the raster lets the window's
// events run meanwhile (it pumps them): while a file opens, the operator's
// input to the program's windows is put aside and closing the preview
// waits for the open, so that nothing opens, closes or deletes files under
// the open in progress. A selection made with Ctrl or Shift in the list
// (clicks, or Up and Down wherever the focus is in the window) opens no
// file on the way: the entry that ends it opens once the operator pauses
// (kSelectionPauseMs).
//
// The window keeps the size and place the operator gave it in its normal
// state while the program runs, also when it is shown again or returns
// from being maximised or minimised.
#include "batch/RunState.h"
#include "core/Types.h"
#include "ui/PreviewFileItem.h"

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QTimer;
class QComboBox;
class QLabel;
class TCutLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QToolButton;
class TDirectoryListBox;
class TDriveComboBox;
class THint;
class TPreviewFileModel;
class TRasterView;

class TPreviewForm : public QWidget {
public:
    explicit TPreviewForm(QWidget* parent = nullptr);
    ~TPreviewForm() override;
    TPreviewForm(const TPreviewForm&) = delete;
    TPreviewForm& operator=(const TPreviewForm&) = delete;

    // Shows FileName in Dir, or the results of a run (ResultFiles with their
    // TResultFlags, SourceFiles and Messages parallel to it); the lists may
    // be null. The lists are copied. Never throws.
    void ShowFiles(const std::string& fileName, const std::string& dir, const std::vector<TWorkEntry>* resultFiles,
                   const std::vector<std::string>* sourceFiles, const std::vector<std::string>* messages,
                   bool browseDirs, uint8_t zoomIndex);

    // ---- Components ------------------------------------------------------------
    QWidget* pnlControls = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnPrevFile = nullptr;
    QToolButton* btnNextFile = nullptr;
    QToolButton* btnPrevGrnd = nullptr;
    QToolButton* btnNextGrnd = nullptr;
    QPushButton* btnToList = nullptr;
    QPushButton* btnClose = nullptr;
    QStatusBar* sbPreview = nullptr;
    QSplitter* sptRight = nullptr;  // the raster | the right-hand panel
    QWidget* pnlRaster = nullptr;
    QWidget* pnlRight = nullptr;
    QWidget* pnlTop = nullptr;
    QToolButton* btnDirs = nullptr;
    QToolButton* btnInfo = nullptr;
    QSplitter* sptInfo = nullptr;  // the file column | the info column
    QWidget* pnlFileCtrl = nullptr;
    QSplitter* sptDirs = nullptr;  // drives and directories | the file list
    QWidget* pnlDirs = nullptr;
    QWidget* pnlDrive = nullptr;
    TDriveComboBox* drvView = nullptr;
    TDirectoryListBox* dirView = nullptr;
    QWidget* pnlSort = nullptr;
    QComboBox* cmbSort = nullptr;
    QListView* lbxFiles = nullptr;
    QWidget* pnlSelInfo = nullptr;
    QLabel* lblSelInfo = nullptr;
    QWidget* pnlFilter = nullptr;
    QComboBox* cmbFilter = nullptr;
    QWidget* pnlInfo = nullptr;
    QSplitter* sptInfo2 = nullptr;  // the facts grid | the run messages
    QWidget* pnlGrid = nullptr;
    QTableWidget* grdInfo = nullptr;
    QWidget* pnlRstrInfo = nullptr;
    QPlainTextEdit* edtLogInfo = nullptr;
    QMenu* pmnFilesOp = nullptr;
    QAction* nCut = nullptr;
    QAction* nCopy = nullptr;
    QAction* nPaste = nullptr;
    QAction* nDelete = nullptr;
    QAction* nOpen = nullptr;
    QAction* nCreateRep = nullptr;

    // ---- State (for the hand-over, tools and tests) ----------------------------
    TRasterView& RasterView() const { return *rasterView_; }
    const TPreviewFileModel& Files() const { return *files_; }
    bool ResultMode() const { return resultMode_; }
    int32_t GroundIndex() const { return groundIndex_; }
    const std::string& CurrentFile() const { return currentFile_; }
    const std::string& BrowseDir() const { return browseDir_; }
    const std::vector<std::string>& PendingFiles() const { return pendingFiles_; }
    bool CutMode() const { return cutMode_; }
    const TPreviewFactKnown& FactKnown() const { return factKnown_; }
    // The status bar's text (a control's hint shows over it while the mouse
    // is on the control).
    std::string StatusText() const;
    // The row of the current entry, -1 without one.
    int ItemIndex() const;

    // ---- Handlers, named after component and event -----------------------------
    void SelectFile(const std::string& fileName);
    void SelectIndex(int index);
    void lbxFilesClick();
    void SetZoom(uint8_t index);
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnNextFileClick();
    void btnPrevFileClick();
    void GotoGroundPoint(int32_t n);
    void btnNextGrndClick();
    void btnPrevGrndClick();
    void cmbSortChange();
    void cmbFilterChange();
    void ListDirectory();
    void btnDirsClick();
    void btnInfoClick();
    void drvViewChange();
    void dirViewChange();
    // Enables the pop-up menu's items as it is about to show.
    void pmnFilesOpPopup();
    void nCutClick();
    void nCopyClick();
    void nPasteClick();
    void nDeleteClick();
    void nOpenClick();
    void nCreateRepClick();
    void btnToListClick();
    // The form's key preview; true when the key is used up.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // How long a selection made with Ctrl or Shift waits before its last
    // entry opens.
    static constexpr int kSelectionPauseMs = 400;
    // A file is being opened (the operator's input is put aside).
    bool Opening() const { return opening_; }
    // A file dropped from the desktop (only the first path counts).
    void DropFiles(const std::vector<std::string>& paths);

    void UpdateButtons();
    void UpdateStatus();
    void FillInfoGrid();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- The window (PreviewForm.cpp) ------------------------------------------
    void FormCreate();
    void CreateControls();
    QWidget* CreateRightPanel();
    QWidget* CreateFileColumn();
    QWidget* CreateInfoColumn();
    void CreateMenu();
    void ConnectHandlers();
    void RestorePanels();
    void SavePanels();
    void pnlFileCtrlResize();
    void SetMinimumSizes();
    void ApplyModeControls(bool browseDirs);
    // pnlInfoResize: the facts grid's columns share the panel
    // (ui/PreviewInfoGrid.h) and a text cut short shows whole in its
    // cell's hint; also when the grid's scroll bar comes or goes.
    void LayOutInfoGrid();
    // The operator's input while a file opens is put aside (true), and the
    // release of a button whose press was, whenever it comes.
    bool PutAsideWhileOpening(QObject* watched, QEvent* event);
    // The normal geometry the window was given: noted, and put back when the
    // window shows again or leaves the maximised or minimised state.
    void NoteNormalGeometry();
    void RestoreNormalGeometry();

    // ---- The list (PreviewFormList.cpp) ----------------------------------------
    void ListResults(const std::vector<TWorkEntry>& results, const std::vector<std::string>* sources,
                     const std::vector<std::string>* messages);
    void SetSortItems(int count);
    void SetListItems(std::vector<TPreviewFileItem> items);
    // Sets dirView's directory; a directory that cannot be read empties the
    // directory and file lists without a word.
    void SetBrowseDirectory(const std::string& dir);
    void ClearItems();
    // The selected entries' rows, top to bottom.
    std::vector<int> SelectedRows() const;
    // Adds the entries of these paths to the selection, in runs of
    // neighbouring rows (ui/RowRuns.h).
    void SelectPaths(const std::vector<std::string>& paths);
    // The list's current entry changed by the operator: opened at once, or
    // after the pause when a Ctrl or Shift selection is going on.
    void ListCurrentChanged();
    // Opens the current entry unless its file is open already (after the
    // pause, or when the program selects an entry).
    void OpenCurrentEntry();
    // A key (Qt::Key_unknown for a mouse press) at the list, with the
    // modifiers held: whether the changes of the current entry it makes
    // belong to a selection, and whether it is a Ctrl step (Ctrl+Up/Down).
    void NoteListInput(Qt::KeyboardModifiers modifiers, int key);
    // Ctrl or Shift with Up or Down pressed where the list has not the
    // focus: the list's own step of a selection all the same.
    void StepListSelection(int key, Qt::KeyboardModifiers shift);
    // Makes the entry of `path` current again, still waiting to open.
    void KeepWaitingEntry(const std::string& path);
    void ListMouseMove(const QPoint& pos);
    void LeaveResultMode();

    // ---- The image (PreviewFormView.cpp) ---------------------------------------
    void OpenRaster(const std::string& fileName);
    // Raster closed, nothing selected, texts refreshed, view at the top-left.
    void CloseCurrent();
    // An image is open and carries an orientation.
    bool RasterOriented() const;
    // The open image's ground points in pixels (none without orientation).
    TPointsArray GroundPixels() const;
    void ShowRunMessages(int row);

    // ---- File operations (PreviewFormFileOps.cpp) ------------------------------
    void CollectSelected();

    TRasterView* rasterView_ = nullptr;
    THint* HintWnd = nullptr;
    TPreviewFileModel* files_ = nullptr;
    TCutLabel* statusText_ = nullptr;

    std::vector<std::string> pendingFiles_;
    bool cutMode_ = false;
    bool resultMode_ = false;
    bool ready_ = false;
    bool messagesShown_ = false;  // ShowFiles was given run messages
    int32_t groundIndex_ = -1;
    std::string currentFile_;
    std::string browseDir_;
    std::string fileMask_;
    TPreviewFactKnown factKnown_{};
    // SelectIndex sets the current entry itself: the list's own change
    // signal must not open it a second time.
    bool selecting_ = false;
    // The last input to the list held Ctrl or Shift: its changes of the
    // current entry belong to a selection, and open after openPause_.
    bool selectionInput_ = false;
    // The last input to the list was Ctrl+Up or Ctrl+Down: the entry it
    // steps to joins the selection (a Ctrl-click's own toggle does that for
    // the mouse).
    bool ctrlStep_ = false;
    QTimer* openPause_ = nullptr;
    // A file is being opened; the window was asked to close meanwhile.
    bool opening_ = false;
    bool closeAfterOpen_ = false;
    // Buttons whose press was put aside: their release goes the same way.
    Qt::MouseButtons swallowedButtons_;
    QRect normalGeometry_;
    bool restoringGeometry_ = false;
};

extern TPreviewForm* PreviewForm;

// TPreviewForm: ShowFiles, the two modes of the list, selection, sorting,
// the drive and directory controls and the list's hints.
#include "ui/PreviewForm.h"

#include "core/FileUtils.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/qt/ShownText.h"
#include "raster/Raster.h"
#include "raster/ZoomTable.h"
#include "raster/view/RasterView.h"
#include "ui/ErrorBox.h"
#include "ui/FileListControls.h"
#include "ui/Hint.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewListing.h"
#include "ui/PreviewMessages.h"
#include "ui/PreviewSort.h"
#include "ui/RowRuns.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {
// A result entry's hint, the full path, stays up this many milliseconds.
constexpr int kListHintMs = 1000;
// Pixels between the mouse and the hint's left edge; the hint's top is the row's top.
constexpr int kListHintOffset = 10;
}  // namespace

void TPreviewForm::ShowFiles(const std::string& fileName, const std::string& dir,
                             const std::vector<TWorkEntry>* resultFiles, const std::vector<std::string>* sourceFiles,
                             const std::vector<std::string>* messages, bool browseDirs, uint8_t zoomIndex) {
    Guarded([&] {
        openPause_->stop();
        // While ready_ is false, dirViewChange (fired by SetBrowseDirectory below) does not list
        // the folder; the listing comes later, from cmbFilterChange or ListResults.
        ready_ = false;
        lbxFiles->clearSelection();
        groundIndex_ = -1;
        currentFile_.clear();
        browseDir_ = dir;
        // dirView follows dir only when folders are browsed and dir is given; the directory change
        // also runs dirViewChange, which sets browseDir_ and closes the current file.
        if (browseDirs && !dir.empty()) SetBrowseDirectory(dir);
        messagesShown_ = messages != nullptr;
        edtLogInfo->clear();
        pnlRstrInfo->setVisible(messagesShown_);
        // Each call starts with the directory sort modes; ListResults switches to the result
        // modes.
        SetSortItems(kDirectorySortModes);
        {
            // The signals are blocked so that resetting both boxes to their first items neither
            // sorts nor lists mid-reset; the listing is done explicitly just below.
            const QSignalBlocker quietSort(cmbSort), quietFilter(cmbFilter);
            cmbSort->setCurrentIndex(0);
            cmbFilter->setCurrentIndex(0);
        }
        cmbSort->setToolTip(cmbSort->currentText());
        resultMode_ = resultFiles != nullptr;
        if (resultMode_)
            ClearItems();  // the results replace the list below
        else
            cmbFilterChange();
        rasterView_->Raster().Close();
        FillInfoGrid();
        UpdateStatus();
        show();
        raise();
        activateWindow();
        if (resultMode_) ListResults(*resultFiles, sourceFiles, messages);
        ApplyModeControls(browseDirs);
        // ready_ goes true before SelectFile, which opens the chosen file through SelectIndex and
        // OpenCurrentEntry.
        ready_ = true;
        SelectFile(fileName);
        // An index past the table is clamped; SetZoom does nothing when the index equals the
        // raster's current one.
        SetZoom(std::min<uint8_t>(zoomIndex, kMaxZoomIndex));
        rasterView_->SetScrollX(0);
        rasterView_->SetScrollY(0);
        UpdateButtons();
    });
}

void TPreviewForm::ListResults(const std::vector<TWorkEntry>& results, const std::vector<std::string>* sources,
                               const std::vector<std::string>* messages) {
    SetListItems(ResultItems(results, sources, messages));
    // Result items carry every fact, so cmbSortChange never has to fill one in this mode.
    factKnown_.fill(true);
    SetSortItems(kResultSortModes);
}

// Trims or extends the box to count modes and keeps the items already there: 5 items and a count
// of 3 remove items 4 and 3; a count of 5 over 3 adds modes 3 and 4 by SortModeText.
void TPreviewForm::SetSortItems(int count) {
    {
        // Blocked so that removing the current item does not run cmbSortChange.
        const QSignalBlocker quiet(cmbSort);
        while (cmbSort->count() > count) cmbSort->removeItem(cmbSort->count() - 1);
        for (int mode = cmbSort->count(); mode < count; ++mode)
            cmbSort->addItem(QString::fromUtf8(SortModeText(mode)));
    }
    // The list that drops down is as wide as its longest mode.
    QAbstractItemView* list = cmbSort->view();
    // The widest mode's text plus the frame on both sides.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
    cmbSort->setToolTip(cmbSort->currentText());
}

void TPreviewForm::SetListItems(std::vector<TPreviewFileItem> items) {
    // A new list has no current entry; that opens nothing and closes nothing.
    selecting_ = true;
    files_->SetItems(std::move(items));
    selecting_ = false;
}

// Every fact becomes unknown, so that a later sort fills the one it needs.
void TPreviewForm::ClearItems() {
    SetListItems({});
    factKnown_.fill(false);
}

void TPreviewForm::ListDirectory() {
    // With no folder to read nothing changes; nPasteClick and btnDirsClick rely on this as well.
    if (browseDir_.empty()) return;
    // An entry waiting to open at the end of a selection stays current (the
    // folder is read again whenever the window is activated).
    const TPreviewFileItem* waiting = openPause_->isActive() ? files_->Item(ItemIndex()) : nullptr;
    // The path is copied now: the item pointer does not survive the new list.
    const std::string pending = waiting ? waiting->Path : std::string();
    const std::vector<int> rows = SelectedRows();
    std::vector<std::string> selected;
    for (int row : rows) selected.push_back(files_->Item(row)->Path);
    // Only the files matching fileMask_ are listed.
    std::vector<TPreviewFileItem> items = ListDirectoryItems(browseDir_, fileMask_);
    // Reading the files' orientation again after every activation of the
    // window would take seconds in a folder of many TIFFs: unchanged files
    // keep what was read.
    const bool orientationKnown = factKnown_[psOriented] && CarryOrientation(files_->Items(), items);
    // ClearItems marks every fact unknown; the lines below mark the ones a directory listing
    // supplies, and orientation only when it was carried over.
    ClearItems();
    SetListItems(std::move(items));
    factKnown_[psNumber] = factKnown_[psPath] = factKnown_[psListPath] = true;
    factKnown_[psTime] = factKnown_[psSize] = true;
    factKnown_[psOriented] = orientationKnown;
    // Sorts in the current mode (filling its fact if needed) and makes currentFile_ current again.
    cmbSortChange();
    // Files still listed stay selected: the directory is read again whenever
    // the window is activated, and that must not lose the operator's choice.
    SelectPaths(selected);
    // Runs after SelectPaths, so the waiting entry is made current on top of the restored
    // selection.
    if (!pending.empty()) KeepWaitingEntry(pending);
}

// Makes the entry current without touching the selection (NoUpdate) and restarts the pause, so the
// open still comes once the pause runs out; a path no longer listed does nothing.
void TPreviewForm::KeepWaitingEntry(const std::string& path) {
    const auto& items = files_->Items();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const TPreviewFileItem& i) { return i.Path == path; });
    if (found == items.end()) return;
    // As in SetListItems, this change of the current entry opens nothing by itself.
    selecting_ = true;
    lbxFiles->selectionModel()->setCurrentIndex(files_->index(static_cast<int>(found - items.begin())),
                                                QItemSelectionModel::NoUpdate);
    selecting_ = false;
    openPause_->start();
}

void TPreviewForm::cmbFilterChange() {
    // With no filter chosen (index -1) the first filter's mask is used.
    const int index = std::max(cmbFilter->currentIndex(), 0);
    fileMask_ = cmbFilter->itemData(index).toString().toStdString();
    ListDirectory();
}

void TPreviewForm::cmbSortChange() {
    const int mode = cmbSort->currentIndex();
    // An empty box (-1) sorts nothing.
    if (mode < 0) return;
    const TPreviewSlot slot = SlotOfSortMode(mode);
    // Only these four facts are filled on demand; a slot outside them is sorted as it stands.
    if (!factKnown_[slot] && (slot == psNumber || slot == psTime || slot == psSize || slot == psOriented)) {
        files_->ChangeItems([slot](std::vector<TPreviewFileItem>& items) { FillFact(items, slot); });
        factKnown_[slot] = true;
    }
    // The list is sorted as a copy and then replaced, which leaves it with no current entry until
    // SelectFile below.
    std::vector<TPreviewFileItem> items = files_->Items();
    SortPreviewItems(items, mode);
    SetListItems(std::move(items));
    // OpenCurrentEntry does not reopen the same path, so a re-sort only updates the buttons.
    SelectFile(currentFile_);
}

// ---- Selection -------------------------------------------------------------------

int TPreviewForm::ItemIndex() const { return lbxFiles->currentIndex().isValid() ? lbxFiles->currentIndex().row() : -1; }

std::vector<int> TPreviewForm::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : lbxFiles->selectionModel()->selectedRows()) rows.push_back(index.row());
    // Sorted so callers get rows in list order, whatever order the selection model reports them
    // in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPreviewForm::SelectPaths(const std::vector<std::string>& paths) {
    // An empty list leaves the selection as it is.
    if (paths.empty()) return;
    const std::unordered_set<std::string> wanted(paths.begin(), paths.end());
    std::vector<int> rows;
    for (int row = 0; row < files_->Count(); ++row)
        if (wanted.count(files_->Item(row)->Path)) rows.push_back(row);
    // The rows are added to the current selection, built from RowRunSelection rather than one row
    // at a time.
    lbxFiles->selectionModel()->select(RowRunSelection(*files_, rows), QItemSelectionModel::Select);
}

// The entry with exactly this path, or else the first that is the same
// file under another spelling (a relative path, a link).
void TPreviewForm::SelectFile(const std::string& fileName) {
    // An empty name keeps whatever entry is current.
    if (fileName.empty()) return;
    const auto& items = files_->Items();
    auto found =
        std::find_if(items.begin(), items.end(), [&](const TPreviewFileItem& i) { return i.Path == fileName; });
    // The second pass, by SameFile, is tried only for a name that exists on disk.
    if (found == items.end() && FileExists(fileName))
        found = std::find_if(items.begin(), items.end(),
                             [&](const TPreviewFileItem& i) { return SameFile(i.Path, fileName); });
    // When no entry matches, selection and image stay as they are.
    if (found != items.end()) SelectIndex(static_cast<int>(found - items.begin()));
}

// An index outside the list gives no item and does nothing, which is why the step buttons pass
// ItemIndex() ± 1 unchecked; otherwise the row becomes the only selection and current entry, is
// scrolled into view and opened.
void TPreviewForm::SelectIndex(int index) {
    const TPreviewFileItem* item = files_->Item(index);
    if (!item) return;
    openPause_->stop();
    selecting_ = true;
    lbxFiles->selectionModel()->setCurrentIndex(files_->index(index), QItemSelectionModel::ClearAndSelect);
    selecting_ = false;
    lbxFiles->scrollTo(files_->index(index));
    OpenCurrentEntry();
}

void TPreviewForm::ListCurrentChanged() {
    // selectionInput_ is set by NoteListInput for input with Ctrl or Shift held; the open then
    // waits for openPause_.
    if (selectionInput_) {
        // The list's own Ctrl step moves the current entry and the anchor of
        // the next Shift step, and leaves the selection as it is; the entry
        // stepped to joins the selection, as a Ctrl-click adds the entry
        // clicked.
        if (std::exchange(ctrlStep_, false))
            lbxFiles->selectionModel()->select(lbxFiles->currentIndex(), QItemSelectionModel::Select);
        // Each further step of the selection puts the open off again.
        openPause_->start();
        return;
    }
    // A plain step opens the new entry at once and cancels any open still waiting.
    openPause_->stop();
    lbxFilesClick();
}

void TPreviewForm::NoteListInput(Qt::KeyboardModifiers modifiers, int key) {
    // Holding Ctrl or Shift marks the coming change of the current entry as part of a selection.
    selectionInput_ = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    // Only Ctrl+Up or Ctrl+Down without Shift; std::exchange in ListCurrentChanged uses it for one
    // change only.
    ctrlStep_ = (key == Qt::Key_Up || key == Qt::Key_Down) && (modifiers & Qt::ControlModifier) &&
                !(modifiers & Qt::ShiftModifier);
}

// Opens the current entry only when its path differs from the file already shown.
void TPreviewForm::OpenCurrentEntry() {
    const TPreviewFileItem* item = files_->Item(ItemIndex());
    if (item && item->Path != currentFile_)
        lbxFilesClick();
    else
        UpdateButtons();  // the entry may have moved (a sort)
}

void TPreviewForm::lbxFilesClick() {
    const int row = ItemIndex();
    const TPreviewFileItem* item = files_->Item(row);
    // No current row gives an empty name: the image stays closed and only the texts and buttons
    // are refreshed.
    currentFile_ = item ? item->Path : std::string();
    // A new file starts with no ground point chosen.
    groundIndex_ = -1;
    if (!currentFile_.empty()) {
        OpenRaster(currentFile_);
        ShowRunMessages(row);
    }
    FillInfoGrid();
    UpdateStatus();
    UpdateButtons();
}

// Does nothing unless ShowFiles was given run messages; the row is the one just opened, so its
// item exists.
void TPreviewForm::ShowRunMessages(int row) {
    if (!messagesShown_) return;
    edtLogInfo->clear();
    edtLogInfo->setPlainText(ShownText(files_->Item(row)->Messages));
    rasterView_->setFocus();
}

// From no current entry (-1) this selects the first; past the last entry nothing happens.
void TPreviewForm::btnNextFileClick() { SelectIndex(ItemIndex() + 1); }
void TPreviewForm::btnPrevFileClick() {
    if (ItemIndex() > 0) SelectIndex(ItemIndex() - 1);
}

// Hints appear only for run results; the hint shows the entry's full path at its row.
void TPreviewForm::ListMouseMove(const QPoint& pos) {
    if (!resultMode_) return;
    const QModelIndex index = lbxFiles->indexAt(pos);
    const TPreviewFileItem* item = files_->Item(index.isValid() ? index.row() : -1);
    if (!item) return;
    const QPoint at(pos.x() + kListHintOffset, lbxFiles->visualRect(index).top());
    HintWnd->Popup(lbxFiles->viewport()->mapToGlobal(at), item->Path, kListHintMs);
}

// ---- Drives and directories ------------------------------------------------------

void TPreviewForm::SetBrowseDirectory(const std::string& dir) {
    // A directory that cannot be set empties both the folder view and the list instead of passing
    // the error on.
    try {
        dirView->SetDirectory(dir);
    } catch (const std::exception&) {
        dirView->Clear();
        ClearItems();
    }
}

void TPreviewForm::drvViewChange() {
    // A drive index of -1 (none chosen) changes nothing.
    if (drvView->currentIndex() >= 0) SetBrowseDirectory(drvView->Drive());
}

void TPreviewForm::dirViewChange() {
    try {
        // If the drive cannot be matched, browseDir_ keeps its old value and the views are
        // emptied.
        SelectDriveForPath(dirView->Directory(), *drvView);
        browseDir_ = dirView->Directory();
        // During ShowFiles' set-up (ready_ false) the folder is not read here.
        if (ready_) ListDirectory();
        // PreviewDir keeps the folder browsed last.
        PreviewDir = browseDir_;
        CloseCurrent();
    } catch (const std::exception&) {
        dirView->Clear();
        ClearItems();
    }
}

// Returns to directory mode with an empty list and the first filter, without running
// cmbFilterChange; the caller lists the folder.
void TPreviewForm::LeaveResultMode() {
    resultMode_ = false;
    ClearItems();
    btnDirs->setChecked(true);
    pnlDirs->setVisible(true);
    pnlFilter->setVisible(true);
    const QSignalBlocker quiet(cmbFilter);
    cmbFilter->setCurrentIndex(0);
    fileMask_ = cmbFilter->itemData(0).toString().toStdString();
}

void TPreviewForm::btnDirsClick() {
    // Only switching the folder panel on while results are shown needs a decision; an empty result
    // list is left without asking.
    if (resultMode_ && btnDirs->isChecked()) {
        const bool leave = files_->Count() == 0 ||
                           ShowMessageBox(MessageText(msgPreviewLeaveResults), MessageText(msgAttention),
                                          TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
        if (leave) {
            LeaveResultMode();
            browseDir_ = dirView->Directory();
            ListDirectory();
        } else {
            // Answering No keeps the results and unchecks the button again, so the panel stays
            // hidden below.
            btnDirs->setChecked(false);
        }
    }
    pnlDirs->setVisible(btnDirs->isChecked());
}

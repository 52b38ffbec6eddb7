// TPreviewForm: the image in the view (opening, zoom, ground points), the
// caption and status texts, the buttons' states and the facts grid.
#include "ui/PreviewForm.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "platform/Locale.h"
#include "platform/qt/CutLabel.h"
#include "platform/qt/ShownText.h"
#include "platform/qt/WaitCursor.h"
#include "raster/Raster.h"
#include "raster/ZoomTable.h"
#include "raster/view/RasterView.h"
#include "ui/ErrorBox.h"
#include "ui/FileListControls.h"
#include "ui/Hint.h"
#include "ui/PreviewFacts.h"
#include "ui/PreviewFileList.h"
#include "ui/PreviewInfoGrid.h"
#include "ui/PreviewMessages.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <chrono>

namespace {

// The file-name hint after an open stays up this many milliseconds.
constexpr int kOpenHintMs = 1500;
// The grid never shows fewer rows than this; FillInfoGrid adds rows for longer facts.
constexpr int kGridRows = 26;

// Lower-cased through QString, so letters outside ASCII are lowered too.
std::string Lower(int messageId) { return QString::fromStdString(MessageText(messageId)).toLower().toStdString(); }

// Formatted date and time, joined by one space.
std::string DateTimeText(std::time_t time) {
    const auto t = std::chrono::system_clock::from_time_t(time);
    return FormatShortDate(t) + " " + FormatLongTime(t);
}

}  // namespace

// ---- Opening and closing ---------------------------------------------------------

namespace {

// Sets a flag for a scope, and clears it on every way out.
class TFlagScope {
public:
    // The referenced flag must outlive the scope object; copying is deleted so only one object
    // clears it.
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// A file that cannot be opened shows the error and leaves the list usable:
// the error never reaches the caller (the run's hand-over among them).
void TPreviewForm::OpenRaster(const std::string& fileName) {
    const TWaitCursor wait;
    // Disabling the list takes its focus away; this decides whether it gets the focus back after
    // the open.
    const bool listHadFocus = lbxFiles->hasFocus();
    for (QWidget* w : {static_cast<QWidget*>(lbxFiles), static_cast<QWidget*>(btnNextFile),
                       static_cast<QWidget*>(btnPrevFile)})
        w->setEnabled(false);
    TRaster& raster = rasterView_->Raster();
    Guarded([&] {
        // The previous image is closed even when fileName is empty.
        raster.Close();
        if (fileName.empty()) return;
        // The cache and memory settings are read anew before every load.
        raster.SetCached(CashedRasterView);
        raster.SetFullInMemory(RasterFullInMemory);
        {
            // The input that comes while the file opens is put aside; the
            // error box of a failed open is answered after it.
            const TFlagScope opening(opening_);
            // opening_ is true only while the file loads, and is cleared even if the load throws.
            raster.LoadFromFile(fileName);
        }
        // An image without orientation keeps no ground point.
        if (!RasterOriented()) groundIndex_ = -1;
        // The name appears near the middle of the raster panel, 20 pixels left and 50 up.
        if (PreviewShowHints)
            HintWnd->Popup(mapToGlobal(QPoint(pnlRaster->width() / 2 - 20, pnlRaster->height() / 2 - 50)), fileName,
                           kOpenHintMs);
    });
    // Re-enabled whether or not the open failed.
    for (QWidget* w : {static_cast<QWidget*>(lbxFiles), static_cast<QWidget*>(btnNextFile),
                       static_cast<QWidget*>(btnPrevFile)})
        w->setEnabled(true);
    if (listHadFocus) lbxFiles->setFocus();
    // A close asked for while the file was opening is done now; singleShot(0) lets the current
    // call chain finish first.
    if (closeAfterOpen_) {
        closeAfterOpen_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Stops any waiting open, drops the image, file and ground point, clears the selection without
// reacting to it, and refreshes texts, buttons and view.
void TPreviewForm::CloseCurrent() {
    openPause_->stop();
    rasterView_->Raster().Close();
    currentFile_.clear();
    groundIndex_ = -1;
    selecting_ = true;
    lbxFiles->selectionModel()->clear();
    selecting_ = false;
    FillInfoGrid();
    UpdateStatus();
    UpdateButtons();
    rasterView_->ResetView();
}

bool TPreviewForm::RasterOriented() const {
    const TRaster& raster = rasterView_->Raster();
    return !raster.Empty() && raster.HasOrientation();
}

// Empty unless an oriented image is open.
TPointsArray TPreviewForm::GroundPixels() const {
    TPointsArray points;
    if (RasterOriented()) rasterView_->Raster().GetGroundPointsInPixels(points);
    return points;
}

// ---- Zoom and ground points ----------------------------------------------------

void TPreviewForm::SetZoom(uint8_t index) {
    TRaster& raster = rasterView_->Raster();
    // Out-of-range or unchanged indexes do nothing.
    if (index > kMaxZoomIndex || index == raster.ZoomIndex()) return;
    // The current ground point stays in the middle when it is on screen.
    const TPointsArray points = GroundPixels();
    // Only a valid ground point that is inside the viewport before the zoom is centred after it.
    const bool recentre = groundIndex_ >= 0 && groundIndex_ < static_cast<int32_t>(points.size()) &&
                          rasterView_->viewport()->rect().contains(
                              rasterView_->RasterToClient(points[static_cast<size_t>(groundIndex_)]));
    raster.SetZoom(index);
    if (recentre) rasterView_->CenterOn(RoundFloatPoint(points[static_cast<size_t>(groundIndex_)]));
    UpdateStatus();
    // PreviewZoom remembers the zoom chosen.
    PreviewZoom = index;
}

void TPreviewForm::btnZoomInClick() {
    const uint8_t zoom = rasterView_->Raster().ZoomIndex();
    if (zoom < kMaxZoomIndex) SetZoom(static_cast<uint8_t>(zoom + 1));
    rasterView_->setFocus();
}

void TPreviewForm::btnZoomOutClick() {
    const uint8_t zoom = rasterView_->Raster().ZoomIndex();
    if (zoom > 0) SetZoom(static_cast<uint8_t>(zoom - 1));
    rasterView_->setFocus();
}

void TPreviewForm::GotoGroundPoint(int32_t n) {
    const TPointsArray points = GroundPixels();
    // An index outside the points, such as -1, does nothing.
    if (n < 0 || n >= static_cast<int32_t>(points.size())) return;
    TRaster& raster = rasterView_->Raster();
    // Below 1:1 a point is hard to judge: show it at 1:1 (PreviewZoom stays).
    if (ZoomTable[raster.ZoomIndex()] < 1) raster.SetZoom(kZoomIndex1To1);
    rasterView_->CenterOn(RoundFloatPoint(points[static_cast<size_t>(n)]));
    UpdateStatus();
    rasterView_->setFocus();
}

void TPreviewForm::btnNextGrndClick() {
    if (!RasterOriented()) return;
    const auto count = static_cast<int32_t>(GroundPixels().size());
    // With 3 points, index -1 goes to 0 and 2 moves to the next file; without a next file it stays
    // at 2 and is centred again.
    if (groundIndex_ < count - 1) {
        ++groundIndex_;
    } else if (files_->Item(ItemIndex() + 1)) {
        SelectIndex(ItemIndex() + 1);
        // lbxFilesClick has reset groundIndex_ to -1, so a next file without points shows no
        // point.
        if (!GroundPixels().empty()) groundIndex_ = 0;
    }
    GotoGroundPoint(groundIndex_);
}

void TPreviewForm::btnPrevGrndClick() {
    if (!RasterOriented()) return;
    // At the first point, or with none chosen (-1), the step goes to the previous file's last
    // point.
    if (groundIndex_ >= 1) {
        --groundIndex_;
    } else if (ItemIndex() > 0) {
        SelectIndex(ItemIndex() - 1);
        if (!GroundPixels().empty()) groundIndex_ = static_cast<int32_t>(GroundPixels().size()) - 1;
    }
    GotoGroundPoint(groundIndex_);
}

// ---- Buttons, caption, status ----------------------------------------------------

void TPreviewForm::UpdateButtons() {
    const bool open = !rasterView_->Raster().Empty();
    btnToList->setEnabled(open);
    btnZoomIn->setEnabled(open);
    btnZoomOut->setEnabled(open);
    const int index = ItemIndex(), count = files_->Count();
    // Next needs a current entry before the last; Previous needs one after the first.
    btnNextFile->setEnabled(index >= 0 && index < count - 1);
    btnPrevFile->setEnabled(index > 0 && index < count);
    const bool points = !GroundPixels().empty();
    btnPrevGrnd->setEnabled(points);
    btnNextGrnd->setEnabled(points);
}

void TPreviewForm::UpdateStatus() {
    using namespace previewtext;
    // The selection's megabytes; entries whose size is missing add nothing.
    std::string selInfo;
    const std::vector<int> rows = SelectedRows();
    // Shown only while sizes are known and something is selected.
    if (factKnown_[psSize] && !rows.empty()) {
        int64_t bytes = 0;
        for (int row : rows) bytes += files_->Item(row)->Size.value_or(0);
        // Bytes over 1048576, two decimals: 3145728 bytes give 3.00.
        selInfo = Format("%.2f", {static_cast<double>(bytes) / 1048576}) + " " + kMegabytes + " ";
        if (rows.size() == 1) {
            const TPreviewFileItem& item = *files_->Item(rows.front());
            if (factKnown_[psTime] && item.Time) selInfo += std::string(kChanged) + " " + DateTimeText(*item.Time);
        } else {
            selInfo += Format(MessageText(msgPreviewSelectedOfFmt), {static_cast<int>(rows.size()), files_->Count()});
        }
    }
    lblSelInfo->setText(QString::fromStdString(selInfo));

    const TRaster& raster = rasterView_->Raster();
    std::string caption = kCaption;
    // Without an image the title is the bare caption and the status shows the folder.
    if (raster.Empty()) {
        setWindowTitle(QString::fromStdString(caption));
        statusText_->SetText(ShownText(dirView->Directory()));
        return;
    }
    const std::string oriented = RasterOriented() ? " -" + Lower(msgPreviewOriented) : std::string();
    // The zoom factor as a rounded percentage: 0.5 gives 50.
    const int32_t percent = RoundToInt32(ZoomTable[raster.ZoomIndex()] * 100.0);
    caption += " - " + currentFile_ + oriented + "  " + kZoom + " " + std::to_string(percent) + " %";
    std::string status;
    if (raster.IsFullInMemory()) status += Lower(msgPreviewFullInMemory) + "  ";
    if (raster.UsesViewCache()) status += Lower(msgPreviewCached);
    if (raster.UsesPyramid()) status += std::string(" ") + kAnd + " " + Lower(msgPreviewPyramid);
    // Ground points are counted from 1 in the caption.
    if (groundIndex_ >= 0) caption += std::string("  ") + kGroundPoint + " " + std::to_string(groundIndex_ + 1);
    setWindowTitle(ShownText(caption));
    statusText_->SetText(QString::fromStdString(status));
}

void TPreviewForm::FillInfoGrid() {
    grdInfo->clearContents();
    grdInfo->setRowCount(kGridRows);
    const TRaster& raster = rasterView_->Raster();
    // Facts are shown only for an open image with a current file; otherwise the rows stay empty.
    if (!raster.Empty() && !currentFile_.empty()) {
        const std::vector<TInfoRow> rows = InfoRows(raster, currentFile_);
        if (static_cast<int>(rows.size()) > kGridRows) grdInfo->setRowCount(static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i);
            // Name in column 0, value in column 1; the table takes ownership of each new item.
            grdInfo->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rows[i].first)));
            grdInfo->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(rows[i].second)));
        }
    }
    LayOutInfoGrid();
}

// std::max keeps the width from going below zero in a grid under 2 pixels wide.
void TPreviewForm::LayOutInfoGrid() {
    // The grid's client, less a pixel each side (a vertical scroll bar
    // coming or going resizes the client, and lays the grid out again).
    LayOutInfoColumns(*grdInfo, std::max(grdInfo->viewport()->width() - 2, 0));
}

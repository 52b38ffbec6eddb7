// The preview window: its two modes, selection, keys, zoom and its captions,
// ground points across entries, the panels it keeps, closing.
#include "raster/ZoomTable.h"
#include "tests/raster/RasterDrawSupport.h"
#include "tests/ui/PreviewTestSupport.h"
#include "ui/FileListControls.h"
#include "ui/Hint.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using previewscans::TSheetScan;

namespace {

class PreviewBrowsing : public PreviewTest {
protected:
    // Raster point P lies in the middle of the view's client.
    static bool Centred(const TPreviewForm& preview, const TFloatPoint& p, int tolerance = 1) {
        const TRasterView& view = preview.RasterView();
        const QPoint at = view.RasterToClient(p);
        return std::abs(at.x() - view.ClientWidth() / 2) <= tolerance &&
               std::abs(at.y() - view.ClientHeight() / 2) <= tolerance;
    }
    // Dark pixels of a list row: bold text has more of them.
    static int Ink(const QImage& image, const QRect& row) {
        int ink = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++ink;
        return ink;
    }
    static int Red(const QImage& image, const QRect& row) {
        int red = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
            }
        return red;
    }
};

}  // namespace

// The images of the directory that the filter takes, by name; hidden files
// and subdirectories are left out; the sort offers the six directory modes.
TEST_F(PreviewBrowsing, DirectoryModeListsTheFilesOfTheFilter) {
    const std::string scans = Folder("scans", {"M-34-37-А-а-2.TIF", "M-34-38.jpg", "karta.jpeg", "notes.txt",
                                               ".hidden.tif", "map.dmf"});
    Folder("scans/sub.tif");
    previewscans::WriteScan(scans + "/M-34-37-А-а-1.bmp");
    TPreviewForm& preview = Browse(scans, scans + "/M-34-37-А-а-1.bmp");
    EXPECT_FALSE(preview.ResultMode());
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"M-34-37-А-а-1.bmp", "M-34-37-А-а-2.TIF", "M-34-38.jpg",
                                                        "karta.jpeg", "map.dmf"}));
    EXPECT_EQ(preview.CurrentFile(), scans + "/M-34-37-А-а-1.bmp");
    EXPECT_EQ(preview.ItemIndex(), 0);
    EXPECT_FALSE(preview.RasterView().Raster().Empty());
    EXPECT_EQ(preview.cmbSort->count(), 6);
    EXPECT_TRUE(preview.btnDirs->isVisible());
    EXPECT_TRUE(preview.btnDirs->isChecked());
    EXPECT_TRUE(preview.pnlDirs->isVisible());
    EXPECT_TRUE(preview.pnlFilter->isVisible());
    EXPECT_FALSE(preview.pnlRstrInfo->isVisible());
    EXPECT_EQ(preview.dirView->Directory(), scans);
    EXPECT_EQ(PreviewDir, scans);
    const std::vector<std::string> filters = {"TIF, BMP, JPG", "TIF", "BMP", "JPG"};
    ASSERT_EQ(preview.cmbFilter->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(preview.cmbFilter->itemText(i).toStdString(), filters[size_t(i)]);
    preview.cmbFilter->setCurrentIndex(1);
    EXPECT_EQ(Names(preview), std::vector<std::string>{"M-34-37-А-а-2.TIF"});
    preview.cmbFilter->setCurrentIndex(3);
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"M-34-38.jpg", "karta.jpeg"}));
}

// The results of a run: the first entry is selected and opened, its run
// messages shown; oriented entries are drawn bold, failed ones red; the
// sources are what "В список" hands over; two more sort modes.
TEST_F(PreviewBrowsing, ResultModeShowsTheRunsResults) {
    const std::string north = Folder("Север"), south = Folder("Юг");
    previewscans::WriteOrientedTiff(north + "/M-34-37-А-а-1.tif");
    previewscans::WriteScan(south + "/M-34-37-А-а-1.tif");
    previewscans::WriteScan(south + "/M-34-37-А-а-2.bmp");
    const std::vector<TWorkEntry> results = {{north + "/M-34-37-А-а-1.tif", rfOriented},
                                             {south + "/M-34-37-А-а-1.tif", 0},
                                             {south + "/M-34-37-А-а-2.bmp", rfError}};
    const std::vector<std::string> sources = {"/scans/1.bmp", "/scans/2.bmp", "/scans/3.bmp"};
    const std::vector<std::string> messages = {"Файл 1\r\nРастр успешно сориентирован", "Файл 2", "Файл 3"};
    TPreviewForm& preview = Preview();
    preview.ShowFiles(results[0].Path, "", &results, &sources, &messages, false, 4);
    ASSERT_TRUE(preview.ResultMode());
    EXPECT_EQ(preview.CurrentFile(), results[0].Path);
    EXPECT_EQ(preview.ItemIndex(), 0);
    EXPECT_TRUE(preview.RasterView().Raster().HasOrientation());
    EXPECT_EQ(preview.edtLogInfo->toPlainText().toStdString(), "Файл 1\nРастр успешно сориентирован");
    EXPECT_TRUE(preview.pnlRstrInfo->isVisible());
    EXPECT_FALSE(preview.btnDirs->isVisible());
    EXPECT_FALSE(preview.pnlFilter->isVisible());
    EXPECT_EQ(preview.cmbSort->count(), 8);
    EXPECT_EQ(preview.cmbSort->itemText(7).toStdString(), "по размещению");
    for (bool known : preview.FactKnown()) EXPECT_TRUE(known);
    const auto& items = preview.Files().Items();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(items[i].ListPath, sources[i]);
    EXPECT_TRUE(items[0].Oriented && !items[0].Failed);
    EXPECT_TRUE(items[2].Failed && !items[2].Oriented);

    preview.lbxFiles->clearSelection();
    const QImage list = preview.lbxFiles->viewport()->grab().toImage();
    const auto row = [&](int r) { return preview.lbxFiles->visualRect(preview.Files().index(r)); };
    EXPECT_GT(Ink(list, row(0)), Ink(list, row(1)) * 11 / 10);  // the same name, bold
    EXPECT_EQ(Red(list, row(0)) + Red(list, row(1)), 0);
    EXPECT_GT(Red(list, row(2)), 20);

    preview.btnNextFileClick();
    EXPECT_EQ(preview.edtLogInfo->toPlainText().toStdString(), "Файл 2");
}

// Two results of one name in two directories: the one with the given path
// is selected, also when the path is spelled another way.
TEST_F(PreviewBrowsing, SelectFileMatchesTheWholePath) {
    const std::string a = Folder("a"), b = Folder("b");
    previewscans::WriteScan(a + "/M-34-37-А-а-1.bmp");
    previewscans::WriteScan(b + "/M-34-37-А-а-1.bmp");
    const std::vector<TWorkEntry> results = {{a + "/M-34-37-А-а-1.bmp", 0}, {b + "/M-34-37-А-а-1.bmp", 0}};
    TPreviewForm& preview = Preview();
    preview.ShowFiles(results[1].Path, "", &results, nullptr, nullptr, false, 4);
    EXPECT_EQ(preview.ItemIndex(), 1);
    EXPECT_EQ(preview.CurrentFile(), results[1].Path);
    preview.SelectFile(b + "/../a/M-34-37-А-а-1.bmp");
    EXPECT_EQ(preview.ItemIndex(), 0);
    EXPECT_EQ(preview.CurrentFile(), results[0].Path);
}

// An image that cannot be opened: one error box, the call returns to its
// caller (the run's hand-over), and the list goes on working.
TEST_F(PreviewBrowsing, AnImageThatFailsToOpenShowsTheErrorAndGoesOn) {
    dir.Write("broken.tif", "II*\0garbage, not a TIFF directory");
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.bmp"));
    const std::vector<TWorkEntry> results = {{dir.File("broken.tif"), rfError}, {dir.File("M-34-37-А-а-1.bmp"), 0}};
    TPreviewForm& preview = Preview();
    preview.ShowFiles(results[0].Path, "", &results, nullptr, nullptr, false, 4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("broken.tif"), std::string::npos);
    EXPECT_TRUE(preview.RasterView().Raster().Empty());
    EXPECT_TRUE(preview.lbxFiles->isEnabled());
    EXPECT_TRUE(preview.btnNextFile->isEnabled());
    EXPECT_EQ(preview.windowTitle(), "Просмотр");
    preview.btnNextFile->click();
    EXPECT_EQ(preview.CurrentFile(), results[1].Path);
    EXPECT_FALSE(preview.RasterView().Raster().Empty());
    EXPECT_EQ(boxes.size(), 1u);
}

// The caption names the file, its orientation and the zoom in per cent
// (rounded, halves to even); the status bar says how the image is drawn.
TEST_F(PreviewBrowsing, ZoomCaptions) {
    const std::string tiff = dir.File("M-34-37-А-а-1.tif");
    previewscans::WriteOrientedTiff(tiff);
    TPreviewForm& preview = Browse(dir.Path(), tiff);
    const char* percents[] = {"6", "12", "25", "50", "100", "200", "400", "800", "1600"};
    for (uint8_t zoom = 0; zoom <= 8; ++zoom) {
        preview.SetZoom(zoom);
        EXPECT_EQ(preview.windowTitle().toStdString(),
                  "Просмотр - " + tiff + " -ориентирован  масштаб: " + percents[zoom] + " %")
            << int(zoom);
        EXPECT_EQ(PreviewZoom, zoom);
    }
    preview.SetZoom(2);
    EXPECT_EQ(preview.StatusText(), "растр кэшируется");
    preview.SetZoom(4);
    EXPECT_EQ(preview.StatusText(), "");
    // A JPEG is held whole.
    previewscans::WriteScan(dir.File("M-34-38.jpg"));
    preview.ShowFiles(dir.File("M-34-38.jpg"), dir.Path(), nullptr, nullptr, nullptr, true, 4);
    EXPECT_EQ(preview.windowTitle().toStdString(), "Просмотр - " + dir.File("M-34-38.jpg") + "  масштаб: 100 %");
    EXPECT_EQ(preview.StatusText(), "растр полностью загружен в память  ");
    // Nothing open: the directory.
    preview.ShowFiles("", dir.Path(), nullptr, nullptr, nullptr, true, 4);
    EXPECT_EQ(preview.windowTitle(), "Просмотр");
    EXPECT_EQ(preview.StatusText() + "/", dir.Path());
}

// Reduced views of a TIFF with subfiles come from its pyramid.
TEST_F(PreviewBrowsing, StatusOfAPyramidTiff) {
    const std::string tiff = dir.File("pyramid.tif");
    std::vector<drawtest::TLevel> levels;
    for (int32_t ratio : {2, 4, 8, 16}) levels.push_back({ratio, 32, COMPRESSION_NONE});
    drawtest::WritePyramidTiff(tiff, 512, 512, 64, levels, drawtest::Photo, 0, COMPRESSION_NONE,
                               drawtest::TLevelPixels::Middle);
    TPreviewForm& preview = Browse(dir.Path(), tiff);
    preview.SetZoom(1);
    EXPECT_EQ(preview.StatusText(), "растр кэшируется и используется пирамида масштабов");
}

// Keys reach the form first: Up and Down step through the list once per
// press, keypad + and - zoom, Delete asks before deleting, Esc closes.
TEST_F(PreviewBrowsing, Keys) {
    for (const char* name : {"M-34-37-А-а-1.bmp", "M-34-37-А-а-2.bmp", "M-34-37-А-а-3.bmp"})
        previewscans::WriteScan(dir.File(name));
    TPreviewForm& preview = Browse(dir.Path(), dir.File("M-34-37-А-а-1.bmp"));
    QCoreApplication::processEvents();
    const auto press = [&](int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
        QWidget* target = preview.focusWidget() ? preview.focusWidget() : &preview;
        QTest::keyClick(target, Qt::Key(key), shift);
    };
    preview.lbxFiles->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(preview.ItemIndex(), 1);
    EXPECT_EQ(preview.CurrentFile(), dir.File("M-34-37-А-а-2.bmp"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);  // stays on the last
    EXPECT_EQ(preview.ItemIndex(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(preview.ItemIndex(), 1);
    preview.RasterView().setFocus();
    press(Qt::Key_Up);
    EXPECT_EQ(preview.ItemIndex(), 0);

    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(preview.RasterView().Raster().ZoomIndex(), 5);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(preview.RasterView().Raster().ZoomIndex(), 3);
    press(Qt::Key_Plus);  // not the keypad's
    EXPECT_EQ(preview.RasterView().Raster().ZoomIndex(), 3);

    answers = {mrNo};
    press(Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Удалить файл " + dir.File("M-34-37-А-а-1.bmp") + " ?");
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_TRUE(FileExists(dir.File("M-34-37-А-а-1.bmp")));

    press(Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

// Next and previous file follow the list; with 300 entries "next" stays
// enabled up to the last but one.
TEST_F(PreviewBrowsing, FileButtonsFollowTheList) {
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.bmp"));
    const std::vector<TWorkEntry> results(300, TWorkEntry{dir.File("M-34-37-А-а-1.bmp"), 0});
    TPreviewForm& preview = Preview();
    preview.ShowFiles(results[0].Path, "", &results, nullptr, nullptr, false, 4);
    struct Case {
        int index;
        bool next, prev;
    };
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{298, true, true}, Case{299, false, true}}) {
        preview.SelectIndex(c.index);
        preview.UpdateButtons();
        EXPECT_EQ(preview.btnNextFile->isEnabled(), c.next) << c.index;
        EXPECT_EQ(preview.btnPrevFile->isEnabled(), c.prev) << c.index;
    }
    EXPECT_TRUE(preview.btnToList->isEnabled());
    EXPECT_FALSE(preview.btnNextGrnd->isEnabled());  // no orientation
}

// Next ground point walks the points of the open image, then those of the
// next entries; the view centres on each at 1:1 at least; on the last point
// of the last entry it stays. Previous walks back likewise.
TEST_F(PreviewBrowsing, GroundPointsAcrossEntries) {
    const TPointsArray first = previewscans::WriteOrientedTiff(dir.File("M-34-37-А-а-1.tif"));
    previewscans::WriteScan(dir.File("M-34-37-А-а-2.bmp"));
    const TPointsArray third = previewscans::WriteOrientedTiff(
        dir.File("M-34-37-А-а-3.tif"), TSheetScan{"M-34-37-А-а-3", 60000, 150, -0.6, 5});
    TPreviewForm& preview = Preview();
    preview.ShowFiles(dir.File("M-34-37-А-а-1.tif"), dir.Path(), nullptr, nullptr, nullptr, true, 1);
    preview.resize(560, 360);  // small enough to bring every corner to the middle
    QCoreApplication::processEvents();
    ASSERT_TRUE(preview.btnNextGrnd->isEnabled());
    EXPECT_EQ(preview.GroundIndex(), -1);
    for (int k = 0; k < 4; ++k) {
        preview.btnNextGrnd->click();
        EXPECT_EQ(preview.GroundIndex(), k);
        EXPECT_TRUE(Centred(preview, first[size_t(k)])) << k;
        EXPECT_NE(preview.windowTitle().toStdString().find("  опорная точка: " + std::to_string(k + 1)),
                  std::string::npos);
    }
    EXPECT_EQ(preview.RasterView().Raster().ZoomIndex(), kZoomIndex1To1);
    EXPECT_EQ(PreviewZoom, 1);  // the setting keeps the operator's zoom
    // The BMP between carries none: the walk stops there, without a point.
    preview.btnNextGrnd->click();
    EXPECT_EQ(preview.CurrentFile(), dir.File("M-34-37-А-а-2.bmp"));
    EXPECT_EQ(preview.GroundIndex(), -1);
    EXPECT_FALSE(preview.btnNextGrnd->isEnabled());
    preview.btnNextFile->click();
    for (int k = 0; k < 4; ++k) preview.btnNextGrnd->click();
    EXPECT_EQ(preview.GroundIndex(), 3);
    preview.btnNextGrnd->click();  // the last point of the last entry
    EXPECT_EQ(preview.CurrentFile(), dir.File("M-34-37-А-а-3.tif"));
    EXPECT_EQ(preview.GroundIndex(), 3);
    EXPECT_TRUE(Centred(preview, third[3]));
    // Back over the first point: the previous entry, at its last point.
    for (int k = 0; k < 3; ++k) preview.btnPrevGrnd->click();
    EXPECT_EQ(preview.GroundIndex(), 0);
    preview.SelectIndex(0);
    preview.btnNextGrnd->click();
    preview.btnPrevGrnd->click();
    EXPECT_EQ(preview.GroundIndex(), 0);
    EXPECT_EQ(preview.CurrentFile(), dir.File("M-34-37-А-а-1.tif"));
}

// Zooming while the current ground point is on screen brings it to the
// middle of the view.
TEST_F(PreviewBrowsing, ZoomKeepsTheGroundPointInTheMiddle) {
    const TPointsArray corners = previewscans::WriteOrientedTiff(dir.File("M-34-37-А-а-1.tif"));
    TPreviewForm& preview = Browse(dir.Path(), dir.File("M-34-37-А-а-1.tif"));
    preview.resize(900, 700);
    QCoreApplication::processEvents();
    preview.btnNextGrnd->click();
    preview.btnNextGrnd->click();  // the north-east corner, at 1:1 in the middle
    TRasterView& view = preview.RasterView();
    view.SetScrollX(view.ScrollX() + 60);  // still on screen, off the middle
    view.SetScrollY(view.ScrollY() - 40);
    preview.btnZoomIn->click();
    EXPECT_EQ(view.Raster().ZoomIndex(), 5);
    EXPECT_TRUE(Centred(preview, corners[1], 1));
}

// In result mode the full path of the entry under the mouse pops up.
TEST_F(PreviewBrowsing, ResultEntriesShowTheirPathUnderTheMouse) {
    const std::vector<TWorkEntry> results = {{"/nowhere/Север/M-34-37-А-а-1.tif", 0}};
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", "", &results, nullptr, nullptr, false, 4);
    const QRect row = preview.lbxFiles->visualRect(preview.Files().index(0));
    const QPoint global = preview.lbxFiles->viewport()->mapToGlobal(row.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(row.center()), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(preview.lbxFiles->viewport(), &move);
    const auto* hint = preview.findChild<THint*>("HintWnd");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text().toStdString(), results[0].Path);
    EXPECT_EQ(hint->geometry().top(), preview.lbxFiles->viewport()->mapToGlobal(row.topLeft()).y());
}

// Pressing btnDirs in result mode asks; No keeps the results, Yes lists the
// directory instead. A file dropped from the desktop lists its directory.
TEST_F(PreviewBrowsing, LeavingResultMode) {
    const std::string scans = Folder("scans", {"a.tif", "b.tif"});
    previewscans::WriteScan(scans + "/M-34-37-А-а-1.bmp");
    const std::vector<TWorkEntry> results = {{scans + "/b.tif", 0}};
    TPreviewForm& preview = Preview();
    preview.ShowFiles("", scans, &results, nullptr, nullptr, true, 4);
    EXPECT_TRUE(preview.btnDirs->isVisible());
    EXPECT_FALSE(preview.btnDirs->isChecked());
    answers = {mrNo};
    preview.btnDirs->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_TRUE(preview.ResultMode());
    EXPECT_FALSE(preview.btnDirs->isChecked());
    EXPECT_EQ(Names(preview), std::vector<std::string>{"b.tif"});
    preview.btnDirs->click();
    EXPECT_FALSE(preview.ResultMode());
    EXPECT_TRUE(preview.pnlFilter->isVisible());
    EXPECT_EQ(Names(preview), (std::vector<std::string>{"M-34-37-А-а-1.bmp", "a.tif", "b.tif"}));

    preview.ShowFiles("", scans, &results, nullptr, nullptr, true, 4);
    preview.DropFiles({scans + "/M-34-37-А-а-1.bmp", scans + "/a.tif"});
    EXPECT_FALSE(preview.ResultMode());
    EXPECT_EQ(Names(preview).size(), 3u);
    EXPECT_EQ(preview.CurrentFile(), scans + "/M-34-37-А-а-1.bmp");
}

// Files still listed when the folder is read again (as it is whenever the
// window is activated) stay selected, whatever came and went around them;
// the selection is put back in runs of neighbouring entries.
TEST_F(PreviewBrowsing, SelectionSurvivesReadingTheFolderAgain) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) Bytes(name, 10);
    TPreviewForm& preview = Browse(dir.Path());
    ASSERT_EQ(Names(preview), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}));
    SelectRows(preview, {0, 1, 3, 4, 5});
    std::filesystem::remove(dir.File("b.bmp"));
    Bytes("c2.bmp", 10);
    preview.ListDirectory();
    ASSERT_EQ(Names(preview), (std::vector<std::string>{"a.bmp", "c.bmp", "c2.bmp", "d.bmp", "e.bmp", "f.bmp"}));
    std::vector<std::string> selected;
    for (const QModelIndex& index : preview.lbxFiles->selectionModel()->selectedRows())
        selected.push_back(preview.Files().Item(index.row())->Name);
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"a.bmp", "d.bmp", "e.bmp", "f.bmp"}));
    EXPECT_EQ(preview.lbxFiles->selectionModel()->selection().size(), 2) << "a.bmp, and d.bmp to f.bmp";
}

// The panels come from the settings and go back into them on closing.
TEST_F(PreviewBrowsing, PanelsKeepTheirSettings) {
    PreviewInfoPnlVisible = false;
    PreviewFileCntrPnlWidth = 170;
    TPreviewForm& preview = Browse(dir.Path());
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview.pnlInfo->isVisible());
    EXPECT_FALSE(preview.btnInfo->isChecked());
    EXPECT_EQ(preview.pnlFileCtrl->width(), 170);
    EXPECT_EQ(preview.pnlRight->width(), 170);
    preview.btnInfo->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview.pnlInfo->isVisible());
    EXPECT_EQ(preview.pnlInfo->width(), 130);
    EXPECT_EQ(preview.pnlFileCtrl->width(), 170);
    preview.sptInfo->setSizes({150, 150});
    QCoreApplication::processEvents();
    preview.close();
    EXPECT_TRUE(PreviewInfoPnlVisible);
    EXPECT_EQ(PreviewFileCntrPnlWidth, 150);
    EXPECT_EQ(PreviewInfoPnlWidth, 150);
    EXPECT_EQ(PreviewWindowState, 0);
}

// After a "-v" start closing the preview ends the program; otherwise the
// main window comes back.
TEST_F(PreviewBrowsing, ClosingAfterDashVEndsTheProgram) {
    PreviewDir = Folder("scans");
    SetProgramArguments({"-v"});
    TMainForm& main = Main();
    ASSERT_TRUE(PreviewForm->isVisible());
    PreviewForm->close();
    EXPECT_FALSE(main.isVisible());
}

TEST_F(PreviewBrowsing, ClosingOtherwiseRestoresTheMainWindow) {
    TMainForm& main = Main();
    main.showMinimized();
    TPreviewForm& preview = Browse(dir.Path());
    preview.close();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.isMinimized());
}

// Opening a file pops its name up for 1.5 s, unless PreviewShowHints is off.
TEST_F(PreviewBrowsing, FileNameHintWhenAFileOpens) {
    previewscans::WriteScan(dir.File("M-34-37-А-а-1.bmp"));
    previewscans::WriteScan(dir.File("M-34-37-А-а-2.bmp"));
    PreviewShowHints = true;
    TPreviewForm& preview = Browse(dir.Path(), dir.File("M-34-37-А-а-1.bmp"));
    auto* hint = preview.findChild<THint*>("HintWnd");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text().toStdString(), dir.File("M-34-37-А-а-1.bmp"));
    EXPECT_EQ(hint->Timer().interval(), 1500);
    hint->HideHint();
    PreviewShowHints = false;
    preview.btnNextFile->click();
    EXPECT_EQ(preview.CurrentFile(), dir.File("M-34-37-А-а-2.bmp"));
    EXPECT_FALSE(hint->isVisible());
}

// Opening files in the preview: a selection made with Ctrl or Shift opens
// no file on the way, only the one that ends it once the operator pauses;
// while a file opens (the raster lets the window's events run) the
// operator's input is put aside and closing waits for the open; the
// desktop's "open" without a program says so in a box.
#include "platform/MessagePump.h"
#include "tests/ui/PreviewTestSupport.h"

#include <QAction>
#include <QKeyEvent>
#include <QTest>

namespace {

class PreviewOpening : public PreviewTest {
protected:
    void TearDown() override {
        SetPumpHook(nullptr);
        PreviewTest::TearDown();
    }

    // Records every file the preview's raster opens from now on.
    void RecordOpens(TPreviewForm& preview) {
        TRaster& raster = preview.RasterView().Raster();
        TRasterOpenEvent viewHandler = raster.OnRasterOpen;
        raster.OnRasterOpen = [this, viewHandler](TRaster& sender, const std::string& name, uint8_t type) {
            opens.push_back(name);
            if (viewHandler) viewHandler(sender, name, type);
        };
    }

    // A click on a list row, with the keys held.
    static void ClickRow(TPreviewForm& preview, int row, Qt::KeyboardModifiers keys) {
        const QRect rect = preview.lbxFiles->visualRect(preview.Files().index(row));
        QTest::mouseClick(preview.lbxFiles->viewport(), Qt::LeftButton, keys, rect.center());
    }

    std::vector<std::string> Scans(int count) {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i) {
            paths.push_back(dir.File("M-34-37-А-а-" + std::to_string(i) + ".bmp"));
            previewscans::WriteScan(paths.back());
        }
        return paths;
    }

    std::vector<std::string> opens;
};

}  // namespace

// Ctrl-clicks and a Shift-click across the list in quick succession open
// nothing until the operator pauses; then the entry that ends the selection
// opens, alone. A plain click opens at once.
TEST_F(PreviewOpening, SelectionWithCtrlOrShiftOpensOnlyTheFileThatEndsIt) {
    const std::vector<std::string> paths = Scans(6);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    ClickRow(preview, 1, Qt::ControlModifier);
    ClickRow(preview, 2, Qt::ControlModifier);
    ClickRow(preview, 3, Qt::ControlModifier);
    ClickRow(preview, 5, Qt::ShiftModifier);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(preview.CurrentFile(), paths[0]) << "the open file stays until the pause";
    EXPECT_GE(preview.lbxFiles->selectionModel()->selectedRows().size(), 4);
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);  // and nothing after it
    EXPECT_EQ(opens, std::vector<std::string>{paths[5]});
    EXPECT_EQ(preview.CurrentFile(), paths[5]);
    EXPECT_EQ(preview.ItemIndex(), 5);

    opens.clear();
    ClickRow(preview, 2, Qt::NoModifier);
    EXPECT_EQ(opens, std::vector<std::string>{paths[2]});
    EXPECT_EQ(preview.lbxFiles->selectionModel()->selectedRows().size(), 1);
}

// While a file opens, the raster runs the window's events (here: keys at
// the image that would open the next file, delete the open one or close
// the window, and the window's close). None of them acts during the open;
// the close comes after it, and the file stays. (The list, disabled while
// a file opens, takes no input of its own.)
TEST_F(PreviewOpening, InputWhileAFileOpensIsPutAside) {
    const std::vector<std::string> paths = Scans(3);
    // A stripped TIFF is read into a work copy at open time, band by band,
    // the events handled between the bands.
    const std::string strips = dir.File("M-34-37-А-а-4.tif");
    TScanFileOptions options;
    options.TiffLayout = TTiffLayout::Strips;
    options.TiffCompression = TTiffCompression::Lzw;
    WriteScanFile(previewscans::Render({}).Image, strips, options);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    int pumped = 0;
    SetPumpHook([&pumped] {
        ++pumped;
        QCoreApplication::processEvents();
    });
    QWidget* image = &preview.RasterView();
    image->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Delete, Qt::Key_Escape})
        QCoreApplication::postEvent(image, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(&preview, new QCloseEvent);
    preview.SelectFile(strips);
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(opens, std::vector<std::string>{strips});
    EXPECT_EQ(preview.CurrentFile(), strips);
    EXPECT_FALSE(preview.RasterView().Raster().Empty());
    EXPECT_TRUE(boxes.empty()) << "no question to delete the file";
    EXPECT_TRUE(FileExists(strips));
    EXPECT_FALSE(preview.Opening());
    // The close asked for meanwhile comes once the open is done.
    EXPECT_TRUE(WaitUntil([&] { return !preview.isVisible(); }, 2000));
    EXPECT_EQ(opens.size(), 1u);
}

TEST_F(PreviewOpening, OpenWithoutAProgramSaysSoInABox) {
    const std::vector<std::string> paths = Scans(1);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    SetShellOpenHook([](TShellTarget, const std::string&) { return false; });
    preview.nOpen->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Нет программы, которой можно открыть файл " + paths[0]);
    EXPECT_EQ(boxes[0].Caption, "Ошибка");
}

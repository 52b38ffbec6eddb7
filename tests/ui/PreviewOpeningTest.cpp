// Opening files in the preview: a selection made with Ctrl or Shift opens
// no file on the way, only the one that ends it once the operator pauses;
// while a file opens (the raster lets the window's events run) the
// operator's input is put aside and closing waits for the open; the
// desktop's "open" without a program says so in a box.
#include "platform/MessagePump.h"
#include "tests/ui/PreviewTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include <algorithm>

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

    // The selected rows, top to bottom.
    static std::vector<int> Selected(const TPreviewForm& preview) {
        std::vector<int> rows;
        for (const QModelIndex& index : preview.lbxFiles->selectionModel()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // A key pressed `times` times at the widget that has the keyboard focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers keys, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), key, keys);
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

// Shift+Down and Ctrl+Down at the list make a selection as the mouse does:
// pressed quickly one after the other they open nothing on the way, the
// selection holds every entry passed, and the entry that ends it opens
// once the operator pauses, alone. (Each of them once opened every file it
// passed, as a plain Down does.) A Ctrl step moves the anchor of the next
// Shift step, as a Ctrl-click does: Shift+Up after Ctrl+Down keeps the
// entries the Ctrl steps added (a Shift+Up that counted from the anchor
// before them dropped the last one).
TEST_F(PreviewOpening, ShiftOrCtrlWithArrowKeysAtTheListOpensOnlyTheFileThatEndsIt) {
    const std::vector<std::string> paths = Scans(7);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    ASSERT_EQ(FocusOn(preview.lbxFiles), preview.lbxFiles);

    Press(Qt::Key_Down, Qt::ShiftModifier, 3);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(preview.CurrentFile(), paths[0]) << "the open file stays until the pause";
    EXPECT_EQ(Selected(preview), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);  // and nothing after it
    EXPECT_EQ(opens, std::vector<std::string>{paths[3]});
    EXPECT_EQ(preview.ItemIndex(), 3);

    opens.clear();
    Press(Qt::Key_Down, Qt::ControlModifier, 2);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(Selected(preview), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(preview.ItemIndex(), 5);
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);
    EXPECT_EQ(opens, std::vector<std::string>{paths[5]});
    EXPECT_EQ(preview.CurrentFile(), paths[5]);

    // Back up with Shift from the last Ctrl step: the range from there (its
    // anchor) joins what was selected, and the entry it ends on opens.
    opens.clear();
    Press(Qt::Key_Up, Qt::ShiftModifier, 2);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(Selected(preview), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(preview.ItemIndex(), 3);
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    EXPECT_EQ(opens, std::vector<std::string>{paths[3]});

    // A plain Down opens the next file at once and selects it alone.
    opens.clear();
    Press(Qt::Key_Down, Qt::NoModifier, 1);
    EXPECT_EQ(opens, std::vector<std::string>{paths[4]});
    EXPECT_EQ(Selected(preview), std::vector<int>{4});
}

// The keys and the mouse make the same selection from the same steps, in
// quick succession: Shift+Down x 3, Ctrl+Down x 2, Shift+Up x 2 as a
// Shift-click on row 3, Ctrl-clicks on rows 4 and 5 and a Shift-click on
// row 3. Only the entry that ends it opens.
TEST_F(PreviewOpening, KeysSelectAsTheMouseDoes) {
    const std::vector<std::string> paths = Scans(7);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    ClickRow(preview, 3, Qt::ShiftModifier);
    ClickRow(preview, 4, Qt::ControlModifier);
    ClickRow(preview, 5, Qt::ControlModifier);
    ClickRow(preview, 3, Qt::ShiftModifier);
    const std::vector<int> byMouse = Selected(preview);
    EXPECT_EQ(byMouse, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(preview.ItemIndex(), 3);
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    EXPECT_EQ(opens, std::vector<std::string>{paths[3]});

    preview.SelectIndex(0);
    opens.clear();
    ASSERT_EQ(FocusOn(preview.lbxFiles), preview.lbxFiles);
    Press(Qt::Key_Down, Qt::ShiftModifier, 3);
    Press(Qt::Key_Down, Qt::ControlModifier, 2);
    Press(Qt::Key_Up, Qt::ShiftModifier, 2);
    EXPECT_TRUE(opens.empty());
    EXPECT_EQ(Selected(preview), byMouse);
    EXPECT_EQ(preview.ItemIndex(), 3);
    ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
    QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);
    EXPECT_EQ(opens, std::vector<std::string>{paths[3]});
}

// Ctrl or Shift with Up or Down act as at the list wherever the focus is
// in the window, in both modes. After two plain clicks that open their
// entries (the first and the second result; opening a result gives the
// image the focus, and in folder mode the zoom button does), Shift+Down x 3
// selects four entries and Ctrl+Down x 2 three, and only the entry that
// ends the selection opens, after the pause. (Read at the image as a plain
// Down, Shift+Down would open every file it passes and select the last one
// alone.)
TEST_F(PreviewOpening, ShiftOrCtrlWithArrowKeysSelectWhereverTheFocusIsInTheWindow) {
    const std::vector<std::string> paths = Scans(6);
    std::vector<TWorkEntry> results;
    std::vector<std::string> messages;
    for (const std::string& path : paths) {
        results.push_back({path, rfOriented});
        messages.push_back("Обрабатывается файл: " + path);
    }
    struct TCase {
        const char* Mode;
        bool Results;
        Qt::KeyboardModifier Held;
        int Steps;
        std::vector<int> Selected;
    };
    const TCase cases[] = {
        {"results, Shift+Down", true, Qt::ShiftModifier, 3, {0, 1, 2, 3}},
        {"results, Ctrl+Down", true, Qt::ControlModifier, 2, {0, 1, 2}},
        {"folder, Shift+Down", false, Qt::ShiftModifier, 3, {0, 1, 2, 3}},
        {"folder, Ctrl+Down", false, Qt::ControlModifier, 2, {0, 1, 2}},
    };
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        if (c.Results) preview.ShowFiles(paths[0], "", &results, nullptr, &messages, false, 4);
        else preview.ShowFiles(paths[0], dir.Path(), nullptr, nullptr, nullptr, true, 4);
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        ClickRow(preview, 1, Qt::NoModifier);
        ClickRow(preview, 0, Qt::NoModifier);
        if (!c.Results) QTest::mouseClick(preview.btnZoomIn, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), &preview.RasterView());
        opens.clear();

        Press(Qt::Key_Down, c.Held, c.Steps);
        EXPECT_TRUE(opens.empty());
        EXPECT_EQ(preview.CurrentFile(), paths[0]) << "the open file stays until the pause";
        EXPECT_EQ(Selected(preview), c.Selected);
        ASSERT_TRUE(WaitUntil([&] { return !opens.empty(); }, 3000));
        QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);  // and nothing after it
        EXPECT_EQ(opens, std::vector<std::string>{paths[size_t(c.Steps)]});
        EXPECT_EQ(preview.ItemIndex(), c.Steps);
    }
}

// At the ends of the list a Ctrl or Shift step has nowhere to go: the
// selection and the current entry stay, and nothing opens.
TEST_F(PreviewOpening, CtrlOrShiftStepsAtTheEndsOfTheListChangeNothing) {
    const std::vector<std::string> paths = Scans(4);
    TPreviewForm& preview = Browse(dir.Path(), paths[0]);
    RecordOpens(preview);
    ASSERT_EQ(FocusOn(preview.lbxFiles), preview.lbxFiles);
    const auto expectStill = [&](int row) {
        EXPECT_EQ(Selected(preview), std::vector<int>{row});
        EXPECT_EQ(preview.ItemIndex(), row);
        QTest::qWait(TPreviewForm::kSelectionPauseMs + 100);
        EXPECT_TRUE(opens.empty());
        EXPECT_EQ(preview.CurrentFile(), paths[size_t(row)]);
    };
    Press(Qt::Key_Up, Qt::ControlModifier, 1);
    expectStill(0);
    Press(Qt::Key_Up, Qt::ShiftModifier, 1);
    expectStill(0);

    preview.SelectIndex(3);
    opens.clear();
    ASSERT_EQ(FocusOn(preview.lbxFiles), preview.lbxFiles);
    Press(Qt::Key_Down, Qt::ControlModifier, 1);
    expectStill(3);
    Press(Qt::Key_Down, Qt::ShiftModifier, 1);
    expectStill(3);
    // The step that has somewhere to go still goes.
    Press(Qt::Key_Up, Qt::ControlModifier, 1);
    EXPECT_EQ(Selected(preview), (std::vector<int>{2, 3}));
    EXPECT_EQ(preview.ItemIndex(), 2);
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

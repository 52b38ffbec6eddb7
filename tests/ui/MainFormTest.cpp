// The main window: lists and filters, the selection list, drops, the
// directory history, the settings bound to the controls, closing.
#include "core/FileUtils.h"
#include "platform/IniFile.h"
#include "platform/MessagePump.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/Hint.h"
#include "ui/ParamsForm.h"
#include "ui/PreviewForm.h"
#include "batch/windows/AutoForm.h"
#include "batch/windows/HandsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSizeGrip>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

class MainWindow : public UiTest {
protected:
    // Drops paths from the desktop onto the window.
    void DropFromDesktop(TMainForm& main, const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        // As a file manager writes them: the name's bytes percent-encoded.
        for (const std::string& p : paths)
            urls << QUrl::fromEncoded("file://" + QByteArray::fromStdString(p).toPercentEncoding("/"));
        mime.setUrls(urls);
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main, &drop);
    }
    // A click on a list's entry, as the mouse makes it.
    void Click(QListWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(row)).center());
    }
    // Drags the selected entries of `source` onto `target` as the window
    // gets a drag: enter, move and drop with the source's drag data; the
    // action the target took (IgnoreAction when it refused).
    Qt::DropAction Drag(QListWidget* source, QWidget* target) {
        std::unique_ptr<QMimeData> mime(
            source->model()->mimeData(source->selectionModel()->selectedIndexes()));
        const QPoint at = target->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return Qt::IgnoreAction;
        QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        if (!move.isAccepted()) return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    void SelectRows(QListWidget* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int r : rows) list->item(r)->setSelected(true);
    }
};

}  // namespace

namespace {

// Watches widgets come into being: each sends itself a create event from
// its constructor, in the order the widgets are made.
class TCreationWatch : public QObject {
public:
    TCreationWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~TCreationWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    // The place of each widget's creation among all created, the latest
    // for an address used twice.
    std::map<const QObject*, size_t> Order;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Create) Order[watched] = count_++;
        return false;
    }

private:
    size_t count_ = 0;
};

}  // namespace

TEST_F(MainWindow, FormsAreCreatedInTheirOrder) {
    TCreationWatch watch;
    CreateForms();
    const std::vector<QWidget*> forms = {MainForm, ParamsForm, PreviewForm, AboutForm,
                                         FormInfo, AdvParamsForm, HandsForm, AutoForm};
    const char* names[] = {"MainForm", "ParamsForm", "PreviewForm", "AboutForm",
                           "FormInfo", "AdvParamsForm", "HandsForm", "AutoForm"};
    for (size_t i = 0; i < forms.size(); ++i) {
        ASSERT_NE(forms[i], nullptr) << names[i];
        EXPECT_EQ(forms[i]->objectName().toStdString(), names[i]);
        ASSERT_TRUE(watch.Order.count(forms[i])) << names[i];
        if (i > 0) {
            EXPECT_LT(watch.Order[forms[i - 1]], watch.Order[forms[i]]) << names[i - 1] << " before " << names[i];
        }
    }
    // The first is the application's main window: it owns the run window's frame.
    EXPECT_EQ(MainForm->WorkFrame()->objectName(), "WorkFrame");
    EXPECT_EQ(MainForm->windowTitle(), "Quorvalance ver 1.38");
    MainForm->show();
    EXPECT_EQ(MainForm->size(), QSize(611, 377));
}

// The window has a fixed size: nothing in it offers to resize it.
TEST_F(MainWindow, FixedSizeWindowShowsNoSizeGrip) {
    TMainForm& main = Main();
    EXPECT_EQ(main.minimumSize(), main.maximumSize());
    for (const QSizeGrip* grip : main.findChildren<QSizeGrip*>()) EXPECT_FALSE(grip->isVisible());
}

// Masks match without regard to case; hidden files and directories are
// not listed; page 2's filter is a copy of page 1's.
TEST_F(MainWindow, FiltersChooseTheListedFiles) {
    const std::string scans = Folder("scans", {"M-34-37-А-а-1.tif", "m-34-37-а-а-2.TIFF", "M-34-38.bmp", "X-41-45.jpg",
                                               "karta.JPEG", "map.dmf", ".hidden.tif", "notes.txt"});
    Folder("scans/sub.tif");
    TMainForm& main = Main();
    main.LoadFileNames({scans + "/M-34-38.bmp"});
    ASSERT_EQ(main.cmbFilter1->count(), 8);
    ASSERT_EQ(main.cmbFilter2->count(), 8);
    const std::vector<std::string> texts = {"Все файлы", "TIF, BMP, JPG", "TIF", "BMP", "JPG", "DMF", "СК 42 (М)",
                                            "СК 63 (Х)"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(main.cmbFilter1->itemText(i).toStdString(), texts[static_cast<size_t>(i)]);
        EXPECT_EQ(main.cmbFilter2->itemText(i).toStdString(), texts[static_cast<size_t>(i)]);
    }
    struct Case {
        int filter;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {0, {"M-34-37-А-а-1.tif", "M-34-38.bmp", "X-41-45.jpg", "karta.JPEG", "m-34-37-а-а-2.TIFF", "map.dmf", "notes.txt"}},
        {1, {"M-34-37-А-а-1.tif", "M-34-38.bmp", "X-41-45.jpg", "karta.JPEG", "m-34-37-а-а-2.TIFF", "map.dmf"}},
        {2, {"M-34-37-А-а-1.tif", "m-34-37-а-а-2.TIFF"}},
        {4, {"X-41-45.jpg", "karta.JPEG"}},
        {6, {"M-34-37-А-а-1.tif", "M-34-38.bmp", "m-34-37-а-а-2.TIFF", "map.dmf"}},
        {7, {"X-41-45.jpg"}},
    };
    for (const Case& c : cases) {
        main.cmbFilter1->setCurrentIndex(c.filter);
        EXPECT_EQ(Items(main.flbSrc1Files), c.files) << c.filter;
    }
    EXPECT_EQ(main.dirSrc1->EntryPath(main.dirSrc1->count() - 1), scans + "/sub.tif");  // in the directory list
}

// Filters chosen with the keyboard on the focused filter list show the
// files the desktop's search would: "*.*" every name, a "*" in a name is a
// plain character.
TEST_F(MainWindow, FilterChosenByKeyboardListsTheFilesOfItsMasks) {
    const std::string scans = Folder("scans", {"README", "scan", "*1.tif", "M*x.tif", "M-34-37.v2.tif", "notes.txt"});
    TMainForm& main = Main();
    main.SetSourceDir(1, scans);
    QWidget* focus = FocusOn(main.cmbFilter1);
    ASSERT_EQ(focus, main.cmbFilter1);
    QTest::keyClick(focus, Qt::Key_Home);
    EXPECT_EQ(Items(main.flbSrc1Files),
              (std::vector<std::string>{"*1.tif", "M*x.tif", "M-34-37.v2.tif", "README", "notes.txt", "scan"}));
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_EQ(Items(main.flbSrc1Files), (std::vector<std::string>{"*1.tif", "M*x.tif", "M-34-37.v2.tif"}));
    for (int i = 0; i < 5; ++i) QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_EQ(main.cmbFilter1->currentText().toStdString(), "СК 42 (М)");
    EXPECT_EQ(Items(main.flbSrc1Files), (std::vector<std::string>{"M*x.tif", "M-34-37.v2.tif"}));
}

// The same file twice is refused: the same path, or another spelling of the
// same file; names that differ in case are different files here.
TEST_F(MainWindow, SelectionListTakesEachFileOnce) {
    const std::string scans = Folder("scans", {"a.tif", "A.TIF"});
    fs::create_symlink(scans + "/a.tif", scans + "/link.tif");
    TMainForm& main = Main();
    EXPECT_TRUE(main.AddFileToList(scans + "/a.tif"));
    EXPECT_FALSE(main.AddFileToList(scans + "/a.tif"));
    EXPECT_FALSE(main.AddFileToList(scans + "/../scans/a.tif"));
    EXPECT_FALSE(main.AddFileToList(scans + "/link.tif"));
    EXPECT_TRUE(main.AddFileToList(scans + "/A.TIF"));
    EXPECT_EQ(Items(main.lbxSelList), (std::vector<std::string>{"a.tif", "A.TIF"}));
    EXPECT_EQ(main.SelectedPaths(), (std::vector<std::string>{scans + "/a.tif", scans + "/A.TIF"}));
    // Removed entries can come back.
    SelectRows(main.lbxSelList, {0});
    QTest::keyClick(main.lbxSelList, Qt::Key_Delete);
    EXPECT_EQ(Items(main.lbxSelList), std::vector<std::string>{"A.TIF"});
    EXPECT_TRUE(main.AddFileToList(scans + "/link.tif"));
    main.btnClearList->click();
    EXPECT_EQ(main.lbxSelList->count(), 0);
    EXPECT_TRUE(main.AddFileToList(scans + "/a.tif"));
}

TEST_F(MainWindow, AddSelectAllAndTheTwoListsSelection) {
    const std::string scans = Folder("scans", {"1.tif", "2.tif", "3.tif"});
    TMainForm& main = Main();
    main.SetSourceDir(1, scans);
    SelectRows(main.flbSrc1Files, {0, 2});
    main.btnAdd->click();
    EXPECT_EQ(main.SelectedPaths(), (std::vector<std::string>{scans + "/1.tif", scans + "/3.tif"}));
    main.btnSelectAll->click();
    EXPECT_EQ(main.flbSrc1Files->selectedItems().size(), 3);
    main.btnAdd->click();
    EXPECT_EQ(Items(main.lbxSelList), (std::vector<std::string>{"1.tif", "3.tif", "2.tif"}));
    // Selecting in one list clears the other's selection.
    SelectRows(main.lbxSelList, {1});
    EXPECT_TRUE(main.flbSrc1Files->selectedItems().isEmpty());
    SelectRows(main.flbSrc1Files, {1});
    EXPECT_TRUE(main.lbxSelList->selectedItems().isEmpty());
}

TEST_F(MainWindow, DropOfFilesFillsTheListDropOfAFolderOpensPage2) {
    const std::string scans = Folder("Сканы 2004", {"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif"});
    const std::string north = Folder("Сканы 2004/Север");
    TMainForm& main = Main();
    DropFromDesktop(main, {scans + "/M-34-37-А-а-1.tif", scans + "/M-34-37-А-а-2.tif", scans + "/M-34-37-А-а-1.tif"});
    EXPECT_EQ(main.pgcMain->currentWidget(), main.tshCreateList);
    EXPECT_EQ(Items(main.lbxSelList), (std::vector<std::string>{"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif"}));
    EXPECT_EQ(main.dirSrc1->Directory(), scans);
    EXPECT_EQ(main.cmbDirList->currentText().toStdString(), scans);

    // A folder among files: only the folder counts.
    DropFromDesktop(main, {scans + "/M-34-37-А-а-1.tif", north, scans});
    EXPECT_EQ(main.pgcMain->currentWidget(), main.tshFindInFolders);
    EXPECT_EQ(main.dirSrc2->Directory(), north);
    EXPECT_EQ(main.cmbDirList->currentText().toStdString(), north);
    EXPECT_EQ(main.lbxSelList->count(), 2);
    EXPECT_TRUE(boxes.empty());
}

// Drags as the window receives them: the source list's own drag data
// entering, moving over and dropped on the target, items chosen by clicks.
TEST_F(MainWindow, DragsBetweenTheLists) {
    const std::string scans = Folder("scans", {"1.tif", "2.tif", "3.tif"});
    TMainForm& main = Main();
    main.SetSourceDir(1, scans);
    Click(main.flbSrc1Files, 1);
    Click(main.flbSrc1Files, 2, Qt::ControlModifier);
    // Onto the selection list: the files are added.
    EXPECT_EQ(Drag(main.flbSrc1Files, main.lbxSelList->viewport()), Qt::CopyAction);
    EXPECT_EQ(Items(main.lbxSelList), (std::vector<std::string>{"2.tif", "3.tif"}));
    // Back onto the file list: they leave the selection list.
    Click(main.lbxSelList, 0);
    EXPECT_EQ(Drag(main.lbxSelList, main.flbSrc1Files->viewport()), Qt::CopyAction);
    EXPECT_EQ(Items(main.lbxSelList), std::vector<std::string>{"3.tif"});
    // A list does not take its own entries, nor the file list the folders.
    Click(main.lbxSelList, 0);
    EXPECT_EQ(Drag(main.lbxSelList, main.lbxSelList->viewport()), Qt::IgnoreAction);
    EXPECT_EQ(main.lbxSelList->count(), 1);
    // A preview button takes any list while it is enabled, and opens the preview.
    Click(main.flbSrc1Files, 0);
    EXPECT_EQ(Drag(main.flbSrc1Files, main.btnPreview1), Qt::CopyAction);
    EXPECT_TRUE(PreviewForm->isVisible());
    EXPECT_EQ(PreviewForm->CurrentFile(), scans + "/1.tif");
    PreviewForm->close();
    main.btnPreview1->setEnabled(false);
    EXPECT_EQ(Drag(main.flbSrc1Files, main.btnPreview1), Qt::IgnoreAction);
    EXPECT_FALSE(PreviewForm->isVisible());
}

// Hints over the entries under a moving mouse: the entry's text (for the
// selection list its full path) for a second, once per entry.
TEST_F(MainWindow, ListHintsShowTheEntryForASecond) {
    const std::string scans = Folder("scans", {"M-34-37-А-а-1.tif", "M-34-37-А-а-2.tif"});
    TMainForm& main = Main();
    main.SetSourceDir(1, scans);
    main.AddFileToList(scans + "/M-34-37-А-а-1.tif");
    THint* hint = main.HintWindow();
    QWidget* selection = main.lbxSelList->viewport();
    const QRect row = main.lbxSelList->visualItemRect(main.lbxSelList->item(0));
    QTest::mouseMove(selection, row.center());
    ASSERT_TRUE(WaitUntil([&] { return hint->isVisible(); }, 1000));
    EXPECT_EQ(hint->text().toStdString(), scans + "/M-34-37-А-а-1.tif");  // the full path
    EXPECT_EQ(hint->pos(), selection->mapToGlobal(QPoint(row.center().x() + 10, row.top())));
    EXPECT_EQ(hint->Timer().interval(), 1000);
    QWidget* files = main.flbSrc1Files->viewport();
    QTest::mouseMove(files, main.flbSrc1Files->visualItemRect(main.flbSrc1Files->item(1)).center());
    EXPECT_EQ(hint->text().toStdString(), "M-34-37-А-а-2.tif");  // the item text
    hint->setText("");
    QTest::mouseMove(files, main.flbSrc1Files->visualItemRect(main.flbSrc1Files->item(1)).center() + QPoint(3, 0));
    EXPECT_EQ(hint->text().toStdString(), "");  // the same entry again: nothing new
    QTest::mouseMove(files, QPoint(5, files->height() - 3));
    EXPECT_EQ(hint->text().toStdString(), "");  // off the entries: nothing
    EXPECT_TRUE(WaitUntil([&] { return !hint->isVisible(); }, 3000));  // gone after its second
}

TEST_F(MainWindow, DirectoryHistoryAfterRuns) {
    MaxSaveDirs = 5;
    TMainForm& main = Main();
    std::vector<std::string> dirs;
    for (int i = 1; i <= 6; ++i) {
        dirs.push_back(Folder("run" + std::to_string(i)));
        main.SetSourceDir(1, dirs.back());
        main.btnStartClick();
    }
    EXPECT_EQ(main.DirHistory(), (std::vector<std::string>{dirs[5], dirs[4], dirs[3], dirs[2], dirs[1]}));
    main.SetSourceDir(1, dirs[3]);
    main.btnStartClick();
    EXPECT_EQ(main.DirHistory(), (std::vector<std::string>{dirs[5], dirs[4], dirs[3], dirs[2], dirs[1]}));
    EXPECT_TRUE(main.btnStart->isEnabled());
    EXPECT_TRUE(main.btnSetup->isEnabled());
    // Choosing a history entry shows it.
    main.cmbDirList->setCurrentIndex(4);
    emit main.cmbDirList->activated(4);
    EXPECT_EQ(main.dirSrc1->Directory(), dirs[1]);
}

// Typing into the directory combo as a keyboard does, to the widget that
// has the focus: the typed folder opens, also when a history entry begins
// with it; a typed path that is no folder is ignored.
TEST_F(MainWindow, TypedDirectory) {
    const std::string data = Folder("data");
    const std::string empty = Folder("data/empty");
    const std::string north = Folder("Север");
    TMainForm& main = Main();
    main.SetDirHistory({empty, north});
    QWidget* focus = FocusOn(main.cmbDirList);
    ASSERT_NE(focus, nullptr);
    TypeLine(focus, data);
    EXPECT_EQ(main.dirSrc1->Directory(), data);
    EXPECT_EQ(main.cmbDirList->currentText().toStdString(), data);
    EXPECT_EQ(main.cmbDirList->lineEdit()->cursorPosition(), main.cmbDirList->lineEdit()->text().size());
    EXPECT_FALSE(main.cmbDirList->lineEdit()->hasSelectedText());
    TypeLine(focus, north);
    EXPECT_EQ(main.dirSrc1->Directory(), north);
    TypeLine(focus, north + "/нет");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main.dirSrc1->Directory(), north);
    // On page 2 the typed folder goes to the search directory.
    main.pgcMain->setCurrentIndex(1);
    focus = FocusOn(main.cmbDirList);
    TypeLine(focus, empty);
    EXPECT_EQ(main.dirSrc2->Directory(), empty);
    EXPECT_EQ(main.dirSrc1->Directory(), north);
    EXPECT_EQ(main.DirHistory(), (std::vector<std::string>{empty, north}));  // typing adds no entry
}

// A history entry chosen from the list that no longer exists is reported.
TEST_F(MainWindow, ChosenHistoryEntryThatIsGoneIsReported) {
    const std::string gone = Folder("gone");
    TMainForm& main = Main();
    main.SetDirHistory({gone});
    std::filesystem::remove(gone);
    main.cmbDirList->setCurrentIndex(0);
    emit main.cmbDirList->activated(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("Каталог не найден"), std::string::npos);
    EXPECT_EQ(boxes[0].Caption, "Quorvalance ver 1.38");
}

// The settings file keeps what the window shows, and brings it back.
TEST_F(MainWindow, SettingsRoundTripThroughTheWindow) {
    const std::string one = Folder("one", {"M-34-37.tif"});
    const std::string two = Folder("two");
    const std::string gone = Folder("gone");
    TMainForm& main = Main();
    main.SetSourceDir(1, one);
    main.SetSourceDir(2, two);
    main.SetDirHistory({two, gone, one});
    main.pgcMain->setCurrentIndex(1);
    main.cmbFilter1->setCurrentIndex(2);
    main.cmbFilter2->setCurrentIndex(6);
    main.chbIncludeSubDir->setChecked(true);
    main.btnInfo->setChecked(false);
    main.close();
    DestroyForms();

    TIniFile ini(AppFilePath(kSettingsFileName));
    EXPECT_EQ(ini.ReadString("Interface", "Dir1", ""), one);
    EXPECT_EQ(ini.ReadString("Interface", "Item1", ""), gone);
    EXPECT_EQ(ini.ReadInteger("Interface", "Filter2", -1), 6);
    EXPECT_EQ(ini.ReadInteger("Interface", "ShowInfo", -1), 0);
    EXPECT_TRUE(ini.ValueExists("Params", "OrientRasters"));

    fs::remove(gone);
    TMainForm& again = Main();
    EXPECT_EQ(again.pgcMain->currentIndex(), 1);
    EXPECT_EQ(again.DirHistory(), (std::vector<std::string>{two, one}));  // only existing directories
    EXPECT_EQ(again.dirSrc1->Directory(), one);
    EXPECT_EQ(again.dirSrc2->Directory(), two);
    EXPECT_EQ(again.cmbFilter1->currentIndex(), 2);
    EXPECT_EQ(again.flbSrc1Files->Mask(), "*.tif;*.tiff");
    EXPECT_EQ(again.cmbFilter2->currentIndex(), 6);
    EXPECT_EQ(again.flbSrc2Files->Mask(), "M*.tif;M*.tiff;M*.bmp;M*.jpg;M*.jpeg;M*.dmf");
    EXPECT_TRUE(again.chbIncludeSubDir->isChecked());
    EXPECT_FALSE(again.btnInfo->isChecked());
    EXPECT_EQ(Items(again.flbSrc1Files), std::vector<std::string>{"M-34-37.tif"});
}

TEST_F(MainWindow, SetupAndAboutAreModal) {
    TMainForm& main = Main();
    OrientRasters = false;
    WhenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    main.btnSetup->click();
    // The explanation follows the settings whatever the dialog's result.
    EXPECT_EQ(main.memInfo->toPlainText().toStdString().find("сориентированы"), std::string::npos);
    bool aboutShown = false;
    WhenModalShows([&](QWidget* w) {
        aboutShown = w == AboutForm;
        static_cast<QDialog*>(w)->reject();
    });
    main.btnHelp->click();
    EXPECT_TRUE(aboutShown);
}

namespace {

// A run that the operator tries to end by closing the main window.
class TClosedDuringRun : public TMainForm {
public:
    bool visibleAfterClose = false, stopSeen = false, savedDuringRun = false;

protected:
    void RunBatch() override {
        close();
        PumpMessages();
        visibleAfterClose = isVisible();
        stopSeen = StopRequested();
        savedDuringRun = fs::exists(AppFilePath(kSettingsFileName));
    }
};

}  // namespace

TEST_F(MainWindow, ClosingDuringARunStopsItAndClosesAfterwards) {
    ClearStopRequest();
    TClosedDuringRun main;
    main.show();
    main.btnStartClick();
    EXPECT_TRUE(main.visibleAfterClose);
    EXPECT_TRUE(main.stopSeen);
    EXPECT_FALSE(main.savedDuringRun);
    EXPECT_TRUE(WaitUntil([&] { return !main.isVisible(); }));
    EXPECT_TRUE(fs::exists(AppFilePath(kSettingsFileName)));
    ClearStopRequest();
}

// The lists are read again when the window is activated: new files show,
// vanished ones go, and the operator's selection stays: runs of neighbouring
// entries (one joined across a file that went, one up to the list's end).
TEST_F(MainWindow, ActivationReadsTheListsAgainKeepingTheSelection) {
    const std::string scans = Folder(
        "scans", {"1.tif", "2.tif", "3.tif", "4.tif", "4.txt", "5.tif", "6.tif", "7.tif", "8.tif"});
    TMainForm& main = Main();
    main.SetSourceDir(1, scans);
    main.SetFilterIndex(1, 2);  // TIFF
    SelectRows(main.flbSrc1Files, {0, 1, 3, 5, 6, 7});
    dir.Write("scans/0.tif", "");
    dir.Write("scans/0.txt", "");
    fs::remove(scans + "/3.tif");
    main.FormActivate();
    EXPECT_EQ(Items(main.flbSrc1Files),
              (std::vector<std::string>{"0.tif", "1.tif", "2.tif", "4.tif", "5.tif", "6.tif", "7.tif", "8.tif"}));
    auto selected = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < main.flbSrc1Files->count(); ++row)
            if (main.flbSrc1Files->item(row)->isSelected()) names.push_back(main.flbSrc1Files->item(row)->text().toStdString());
        return names;
    };
    const std::vector<std::string> kept = {"1.tif", "2.tif", "4.tif", "6.tif", "7.tif", "8.tif"};
    EXPECT_EQ(selected(), kept);

    // Nothing changed in the folder: the entries stay as they are.
    const QListWidgetItem* first = main.flbSrc1Files->item(0);
    main.FormActivate();
    EXPECT_EQ(main.flbSrc1Files->item(0), first);
    EXPECT_EQ(selected(), kept);
}

// Without a settings file both pages show the directory the program was
// started in; the settings of a later session take them elsewhere.
TEST_F(MainWindow, FirstStartShowsTheCurrentDirectory) {
    const std::string start = Folder("start", {"M-34-37.tif"});
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(start);
    TMainForm& main = Main();
    std::filesystem::current_path(startFolder);
    EXPECT_EQ(main.SourceDir(1), start);
    EXPECT_EQ(main.SourceDir(2), start);
    EXPECT_EQ(Items(main.flbSrc1Files), std::vector<std::string>{"M-34-37.tif"});
}

// Names from an old disk in the Windows-1251 code page are no valid UTF-8:
// such a folder opens from the directory list (Enter on its entry), its
// file is added as the bytes the folder holds and stays selected when the
// list is read again, with the keys and clicks of an operator.
TEST_F(MainWindow, NamesThatAreNoUtf8OpenAndAddAsTheyAre) {
    const std::string parent = Folder("cp1251");
    const std::string folder = parent + "/\xd1\xea\xe0\xed\xfb";  // "Сканы"
    const std::string file = folder + "/\xcb\xe8\xf1\xf2-1.tif";  // "Лист-1.tif"
    fs::create_directories(folder);
    dir.Write("cp1251/\xd1\xea\xe0\xed\xfb/\xcb\xe8\xf1\xf2-1.tif", "");
    TMainForm& main = Main();
    main.SetSourceDir(1, parent);
    ASSERT_EQ(main.dirSrc1->EntryPath(main.dirSrc1->count() - 1), folder);
    QWidget* focus = FocusOn(main.dirSrc1);
    ASSERT_EQ(focus, main.dirSrc1);
    QTest::keyClick(focus, Qt::Key_End);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(main.dirSrc1->Directory(), folder);
    ASSERT_EQ(main.flbSrc1Files->count(), 1);
    Click(main.flbSrc1Files, 0);
    main.FormActivate();  // the list is read again
    EXPECT_TRUE(main.flbSrc1Files->item(0)->isSelected());
    QTest::mouseClick(main.btnAdd, Qt::LeftButton);
    EXPECT_EQ(main.SelectedPaths(), std::vector<std::string>{file});

    // Dropped from the desktop, the same name comes in as it is.
    main.btnClearListClick();
    DropFromDesktop(main, {file});
    EXPECT_EQ(main.SelectedPaths(), std::vector<std::string>{file});
}

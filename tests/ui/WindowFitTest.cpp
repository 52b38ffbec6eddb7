// Every window in the states window_shots pictures it in, with the flat
// style off and on: each label, button, check box, radio button, group
// title, tab, combo box item, grid cell and status bar text fits its room
// (tests/ui/WindowTextFit.h), or names the widget that cuts it.
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WindowTextFit.h"
#include "platform/MessagePump.h"
#include "platform/qt/WholeTextHint.h"
#include "tests/ui/PreviewScans.h"
#include "tools/window_shots/ShotStates.h"
#include "ui/Hint.h"
#include "ui/PreviewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <iostream>
#include <map>

namespace {

class WindowFit : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The shipped instruction and templates, beside the test program.
        SetProgramDirectory(QCoreApplication::applicationDirPath().toStdString());
        PrepareShotProgramDir(dir.Path());
        // A run shows its progress while it pumps the window's events.
        SetPumpHook([] { QCoreApplication::processEvents(); });
        Main();
    }
    void TearDown() override {
        SetPumpHook(nullptr);
        UiTest::TearDown();
    }

    // Looks at the window in its state with the flat style off and on;
    // the preview's texts are kept apart.
    TShotVisitor Checker() {
        return [this](QWidget* window, const char* name) {
            for (const bool flat : {false, true}) {
                MainForm->SetFlatStyleActive(flat);
                QTest::qWait(10);
                const std::string state = std::string(name) + (flat ? " (flat)" : " (plain)");
                const std::vector<TMisfit> misfits = TextsThatDoNotFit(window);
                if (!misfits.empty()) (window == PreviewForm ? preview : others)[state] = Describe(misfits);
                ++statesSeen;
            }
            MainForm->SetFlatStyleActive(FlatStyle);
            return true;
        };
    }

    // What does not fit in the preview, kept apart: the hand-over's run
    // reports it, the Preview test below fails on it.
    std::string PreviewMisfits() const {
        std::string list;
        for (const auto& [state, misfits] : preview) list += "\n  " + state + ": " + misfits;
        return list.empty() ? list : "texts cut in the preview window:" + list;
    }

    std::map<std::string, std::string> others, preview;
    int statesSeen = 0;
};

}  // namespace

TEST_F(WindowFit, MainWindowHintAboutInstructionAndSettings) {
    EXPECT_TRUE(VisitMainWindowShots(dir.Path(), Checker()));
    EXPECT_EQ(statesSeen, 2 * 7);
    EXPECT_EQ(others, (std::map<std::string, std::string>{}));
}

TEST_F(WindowFit, AutomaticRunWindowAndTheHandOver) {
    EXPECT_TRUE(VisitAutomaticRunShots(dir.Path(), Checker(), [this](const std::string& text,
                                                                      const std::string& caption, TMsgDlgType,
                                                                      unsigned) {
        boxes.push_back({text, caption});
        return int(mrOk);
    }));
    EXPECT_EQ(statesSeen, 2 * 3);
    EXPECT_EQ(others, (std::map<std::string, std::string>{}));
    // The preview the hand-over opens: see the test below.
    if (!preview.empty()) std::cout << PreviewMisfits() << std::endl;
}

TEST_F(WindowFit, ManualOrientationWindowDuringARun) {
    EXPECT_TRUE(VisitManualRunShots(dir.Path(), Checker()));
    EXPECT_EQ(statesSeen, 2 * 2);
    EXPECT_EQ(others, (std::map<std::string, std::string>{}));
}

TEST_F(WindowFit, Preview) {
    EXPECT_TRUE(VisitPreviewShots(dir.Path(), Checker()));
    EXPECT_EQ(statesSeen, 2 * 4);
    EXPECT_EQ(others, (std::map<std::string, std::string>{}));
    EXPECT_EQ(preview, (std::map<std::string, std::string>{})) << PreviewMisfits();
}

namespace {

// A folder below `root` whose file `name` has a path of `bytes` bytes
// (Linux takes 4095 at most), made of folder names of up to 250 bytes.
std::string FolderForPathOf(const std::string& root, size_t bytes, const std::string& name) {
    std::string folder = root.back() == '/' ? root.substr(0, root.size() - 1) : root;
    for (int level = 0; folder.size() + 1 + name.size() < bytes; ++level) {
        const size_t room = bytes - folder.size() - 1 - name.size() - 1;
        std::string sub = "Сканы_" + std::to_string(level) + "_";
        sub.resize(std::min<size_t>(room, 250), 'x');
        folder += "/" + sub;
    }
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// A scan path of 4 094 bytes in every window that shows a path: the main
// window's folder history, folder lists, selection list and its hint, the
// run window after a run on it, the preview browsing its folder (the
// status bar shows the folder), showing the file (caption, the file-name
// hint) and listing it as a result (the list hint). Every window keeps
// within its screen: the text is cut or wraps.
TEST_F(WindowFit, ALongPathKeepsEveryWindowWithinItsScreen) {
    const std::string name = "M-34-37-А-а-1.bmp";
    const std::string folder = FolderForPathOf(dir.Path(), 4094, name);
    const std::string scan = folder + "/" + name;
    ASSERT_EQ(scan.size(), 4094u);
    previewscans::WriteScan(scan);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const auto expectWithinScreen = [&](const char* state) {
        QCoreApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            const QSize size = window->frameGeometry().size();
            EXPECT_LE(size.width(), screen.width()) << state << ": " << window->objectName().toStdString();
            EXPECT_LE(size.height(), screen.height()) << state << ": " << window->objectName().toStdString();
        }
    };
    const auto hover = [](QAbstractItemView* list, int row) {
        const QRect at = list->visualRect(list->model()->index(row, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(at.center()), QPointF(list->viewport()->mapToGlobal(at.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    };

    TMainForm& main = *MainForm;
    main.SetDirHistory({folder});
    main.SetSourceDir(1, folder);
    main.SetSourceDir(2, folder);
    main.AddFileToList(scan);
    hover(main.lbxSelList, 0);
    ASSERT_TRUE(main.HintWindow()->isVisible());
    expectWithinScreen("main window, list hint");
    main.pgcMain->setCurrentIndex(1);
    expectWithinScreen("main window, folder search");
    main.pgcMain->setCurrentIndex(0);

    OrientRasters = false;
    main.btnStart->click();
    expectWithinScreen("run window");

    PreviewShowHints = true;
    TPreviewForm& preview = *PreviewForm;
    preview.ShowFiles(scan, folder, nullptr, nullptr, nullptr, true, 4);
    ASSERT_EQ(preview.CurrentFile(), scan);
    expectWithinScreen("preview, the file open");
    preview.ShowFiles("", folder, nullptr, nullptr, nullptr, true, 4);
    ASSERT_EQ(preview.StatusText(), folder);
    expectWithinScreen("preview, the folder in the status bar");
    const std::vector<TWorkEntry> results = {{scan, rfOriented}};
    const std::vector<std::string> messages = {"Обрабатывается файл: " + scan};
    preview.ShowFiles(scan, "", &results, nullptr, &messages, false, 4);
    hover(preview.lbxFiles, 0);
    expectWithinScreen("preview, a result and its list hint");
    EXPECT_TRUE(TextsThatDoNotFit(&preview).empty()) << Describe(TextsThatDoNotFit(&preview));
}

// The measure itself: a cut caption, label, check box, combo item, tab and
// status hint are each named; the same texts with room are not; a cut path
// whose whole value is in its hint counts as fitting.
TEST(WindowTextFit, NamesEachWidgetWhoseTextIsCut) {
    QWidget window;
    window.setFont(QFont("Tahoma", 8));
    auto* layout = new QVBoxLayout(&window);
    auto add = [&](QWidget* w, const char* name, int width) {
        w->setObjectName(name);
        if (width) w->setFixedWidth(width);
        layout->addWidget(w);
        return w;
    };
    add(new QPushButton("Выделить все"), "narrowButton", 40);
    add(new QPushButton("Выделить все"), "wideButton", 120);
    add(new QLabel("Каталог поиска файлов"), "narrowLabel", 50);
    add(new QCheckBox("Включая вложенные каталоги"), "narrowCheck", 80);
    auto* combo = static_cast<QComboBox*>(add(new QComboBox, "narrowCombo", 60));
    combo->addItems({"TIF", "ориентирован/не ориентирован"});
    auto* path = static_cast<QComboBox*>(add(new QComboBox, "pathCombo", 60));
    path->setEditable(true);
    path->setEditText("/home/operator/Сканы 2004/Север");
    path->setProperty(kWholeTextInHint, true);
    path->setToolTip(path->currentText());
    auto* tabs = static_cast<QTabWidget*>(add(new QTabWidget, "tabs", 0));
    tabs->addTab(new QWidget, "Создание списка вручную");
    auto* bar = static_cast<QStatusBar*>(add(new QStatusBar, "bar", 120));
    bar->setSizeGripEnabled(false);
    window.findChild<QWidget*>("wideButton")->setStatusTip("Выделяет все файлы в списке файлов текущего каталога");
    window.resize(200, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<std::string> named;
    for (const TMisfit& m : TextsThatDoNotFit(&window)) named.push_back(m.Widget + ": " + m.Text);
    EXPECT_EQ(named, (std::vector<std::string>{"narrowButton: Выделить все", "narrowLabel: Каталог поиска файлов",
                                               "narrowCheck: Включая вложенные каталоги",
                                               "narrowCombo: ориентирован/не ориентирован",
                                               "bar hint of wideButton: Выделяет все файлы в списке файлов "
                                               "текущего каталога"}));
    path->setToolTip("");
    EXPECT_EQ(TextsThatDoNotFit(&window).size(), named.size() + 1);
}

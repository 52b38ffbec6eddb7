// Every window in the states window_shots pictures it in, with the flat
// style off and on: each label, button, check box, radio button, group
// title, tab, combo box item, grid cell and status bar text fits its room
// (tests/ui/WindowTextFit.h), or names the widget that cuts it.
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WindowTextFit.h"
#include "platform/MessagePump.h"
#include "platform/qt/WholeTextHint.h"
#include "tools/window_shots/ShotStates.h"
#include "ui/PreviewForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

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

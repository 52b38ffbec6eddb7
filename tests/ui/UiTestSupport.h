#pragma once
// The windows of ui/ under test: a scratch program directory (settings file,
// instruction), default settings, scripted message boxes, and the forms
// created as the program creates them.
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "tests/support/WhenModalShows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QListWidget>
#include <functional>
#include <filesystem>
#include <gtest/gtest.h>

// Runs the event loop until `done` holds, at most `ms` milliseconds.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Gives the widget the keyboard focus in its window, made active as a click
// would make it; answers the widget that has the focus then, the one a
// keyboard sends its keys to (a combo box's edit gives its focus to the
// combo box).
inline QWidget* FocusOn(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return nullptr;
    widget->setFocus(Qt::MouseFocusReason);
    WaitUntil([] { return QApplication::focusWidget() != nullptr; }, 1000);
    return QApplication::focusWidget();
}

// Types the text key by key, as a keyboard with the letters' layout does
// (a letter's key code is its upper-case character).
inline void TypeKeys(QWidget* focus, const std::string& text) {
    for (const QChar c : QString::fromStdString(text)) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, focus, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, key, QString(c), Qt::NoModifier);
    }
}

// Types a line over the whole text of the focused widget and presses Enter.
inline void TypeLine(QWidget* focus, const std::string& text) {
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

struct TShownBox {
    std::string Text;
    std::string Caption;
    TBoxOwner Owner;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        SetProgramDirectory(dir.Path());
        SetProgramArguments({});
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, TMsgDlgType, unsigned) {
            boxes.push_back({text, caption, MessageBoxOwner()});
            return int(mrOk);
        });
    }
    void TearDown() override {
        DestroyForms();
        SetMessageBoxHook(nullptr);
        SetProgramDirectory("");
        ResetSettingsToDefaults();
    }

    // The forms, created (and the main window shown) at the first call.
    TMainForm& Main() {
        if (!MainForm) {
            CreateForms();
            MainForm->show();
            QCoreApplication::processEvents();
        }
        return *MainForm;
    }

    // A directory below the scratch directory, created with its files.
    std::string Folder(const std::string& name, std::initializer_list<const char*> files = {}) const {
        const std::string path = dir.Path() + name;
        std::filesystem::create_directories(path);
        for (const char* f : files) dir.Write(name + "/" + f, "");
        return path;
    }

    std::vector<std::string> Items(const QListWidget* list) const {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
        return items;
    }

    TempDir dir;
    std::vector<TShownBox> boxes;
};

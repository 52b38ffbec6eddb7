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

#include <QCoreApplication>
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

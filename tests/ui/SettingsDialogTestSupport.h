#pragma once
// What the settings dialogs' tests share: the forms with their globals set,
// every setting as text (to see exactly what a dialog changed), scripted
// message boxes, a comma locale, clicks as an operator makes them, and a
// runner for code that must act while a dialog's modal loop is running.
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Locale.h"
#include "ui/AdvParamsForm.h"
#include "ui/FormInfo.h"
#include "ui/ParamsForm.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace settings_dialog_test {

template <class T>
std::string AsText(const T& value) {
    std::ostringstream out;
    if constexpr (std::is_same_v<T, uint8_t>) out << int{value};
    else out << value;
    return out.str();
}

// Every setting, by name, as text.
inline std::map<std::string, std::string> SettingsSnapshot() {
    std::map<std::string, std::string> all;
#define SETTING(type, name, def) all[#name] = AsText(name);
#include "core/SettingsList.h"
#undef SETTING
    return all;
}

// The settings whose text differs between two snapshots, with the new text.
inline std::map<std::string, std::string> Changes(const std::map<std::string, std::string>& before,
                                                  const std::map<std::string, std::string>& after) {
    std::map<std::string, std::string> changed;
    for (const auto& [name, text] : after)
        if (before.at(name) != text) changed[name] = text;
    return changed;
}

// A click where the operator clicks a check box or radio button: on its
// indicator (the middle of a stretched box may lie beyond its text).
inline void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Replaces an edit's text key by key (Cyrillic letters too).
inline void Retype(QWidget* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : QString::fromUtf8(text)) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
}

// Runs `act` once a modal window is open (from inside its modal loop).
inline void WhenModal(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(5);
}

// Answers every message box with OK and keeps its text.
class MessageBoxes {
public:
    MessageBoxes() {
        SetMessageBoxHook([this](const std::string& text, const std::string&, TMsgDlgType type, unsigned) {
            texts.push_back(text);
            types.push_back(type);
            return int(mrOk);
        });
    }
    ~MessageBoxes() { SetMessageBoxHook(nullptr); }
    std::vector<std::string> texts;
    std::vector<TMsgDlgType> types;
};

// The decimal separator is a comma while it lives.
class CommaLocale {
public:
    CommaLocale() {
        TLocaleSettings comma;
        comma.DecimalSeparator = ',';
        SetLocaleSettings(comma);
    }
    ~CommaLocale() { SetLocaleSettings(TLocaleSettings{}); }
};

// Both dialogs and the instruction window, reachable through their globals,
// over settings at their defaults.
class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest() {
        ResetSettingsToDefaults();
        FormInfo = &info;
        ParamsForm = &params;
        AdvParamsForm = &advanced;
    }
    ~SettingsDialogTest() override {
        FormInfo = nullptr;
        ParamsForm = nullptr;
        AdvParamsForm = nullptr;
        SetFileDialogHook(nullptr);
        ResetSettingsToDefaults();
    }

    // Presses OK on "Установки". With a refusal, the dialog shows that one
    // message, stays open with Field focused and stores nothing (it is then
    // cancelled); without, it closes and shows no message.
    void PressOk(const std::string& refusal = "", const QWidget* field = nullptr) {
        const auto before = SettingsSnapshot();
        Click(params.btnOk);
        if (!refusal.empty()) {
            EXPECT_EQ(boxes.texts, std::vector{refusal});
            EXPECT_TRUE(params.isVisible());
            EXPECT_EQ(params.focusWidget(), field);
            EXPECT_EQ(Changes(before, SettingsSnapshot()), (std::map<std::string, std::string>{}));
            params.reject();
        } else {
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_FALSE(params.isVisible());
        }
    }

    MessageBoxes boxes;
    TFormInfo info;
    TParamsForm params;
    TAdvParamsForm advanced;
};

}  // namespace settings_dialog_test

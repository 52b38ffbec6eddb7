// The settings file is read again and written back when the program closes:
// another instance saving its settings at that moment holds the file's
// lock, and a lock not had in time is the save's failure with its own box
// ("Невозможно записать файл настроек: %s"), the file left as it was.
#include "core/SettingsFile.h"

#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/FileLock.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>


TEST(SettingsFileLock, SavingWaitsForAnotherInstanceAndFailsWhenItKeepsTheLock) {
    TempDir dir;
    const std::string ini = dir.File("Tessamorin.ini");
    dir.Write("Tessamorin.ini", "[Params]\r\nPrefix=old\r\n");
    const auto savedWait = TFileLock::DefaultWait();
    TFileLock::SetDefaultWait(std::chrono::milliseconds(100));
    std::string text;
    SetMessageBoxHook([&](const std::string& t, const std::string&, TMsgDlgType, unsigned) {
        text = t;
        return static_cast<int>(mrOk);
    });

    TWatchdog watchdog(60, "saving the settings while another instance holds their lock");
    TLockHolder holder(ini);
    ASSERT_TRUE(holder.Held());

    EXPECT_FALSE(SaveSettingsTo(ini, nullptr));
    EXPECT_EQ(text, "Невозможно записать файл настроек: " + ini);
    EXPECT_EQ(dir.Read("Tessamorin.ini"), "[Params]\r\nPrefix=old\r\n");

    holder.Let();
    text.clear();
    EXPECT_TRUE(SaveSettingsTo(ini, nullptr)) << "once let go, the settings are saved";
    EXPECT_TRUE(text.empty());

    SetMessageBoxHook(nullptr);
    TFileLock::SetDefaultWait(savedWait);
    ResetSettingsToDefaults();
}

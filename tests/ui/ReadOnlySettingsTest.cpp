// A settings file the operator made read-only: closing the program leaves
// it byte for byte and says so in a box of its own (no owner window). A
// settings file another instance holds locked: closing waits for it with
// the window's events running, and nothing can be started meanwhile.
#include "core/FileUtils.h"
#include "core/SettingsFile.h"
#include "platform/Cp1251.h"
#include "platform/FileLock.h"
#include "platform/MessagePump.h"
#include "tests/support/LockHolder.h"
#include "tests/ui/UiTestSupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ReadOnlySettings : public UiTest {};

}  // namespace

TEST_F(ReadOnlySettings, ClosingLeavesTheFileAndShowsTheBoxWithoutOwner) {
    const std::string ini = AppFilePath(kSettingsFileName);
    const std::string bytes = Utf8ToCp1251("[Params]\r\nPrefix=_копия\r\n");
    dir.Write(kSettingsFileName, bytes);
    fs::permissions(ini, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    TMainForm& main = Main();
    EXPECT_EQ(Prefix, "_копия");
    Prefix = "r";  // changed in the settings dialog meanwhile
    main.close();
    DestroyForms();

    EXPECT_EQ(dir.Read(kSettingsFileName), bytes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Невозможно записать файл настроек: " + ini);
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_EQ(boxes[0].Owner, TBoxOwner::NoOwner());
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".part") << "a temporary file was left: " << entry.path();
}

TEST_F(ReadOnlySettings, ClosingWhileAnotherInstanceHoldsTheFileStartsNothing) {
    const std::string ini = AppFilePath(kSettingsFileName);
    dir.Write(kSettingsFileName, "[Params]\r\nPrefix=r\r\n");
    TMainForm& main = Main();
    const TLockHolder another(ini);
    ASSERT_TRUE(another.Held());
    const auto savedWait = TFileLock::DefaultWait();
    TFileLock::SetDefaultWait(std::chrono::milliseconds(300));
    QSignalSpy starts(main.btnStart, &QPushButton::clicked);
    QSignalSpy setups(main.btnSetup, &QPushButton::clicked);
    // A dialog that Setup opened all the same is closed, so that the test
    // fails instead of waiting for it.
    QTimer closeDialogs;
    QObject::connect(&closeDialogs, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closeDialogs.start(5);
    int pumped = 0;
    SetPumpHook([&] {
        QCoreApplication::processEvents();
        if (pumped++ == 0) {
            QTest::mouseClick(main.btnStart, Qt::LeftButton);
            QTest::mouseClick(main.btnSetup, Qt::LeftButton);
        }
    });

    main.close();
    closeDialogs.stop();
    SetPumpHook(nullptr);
    TFileLock::SetDefaultWait(savedWait);

    EXPECT_GT(pumped, 0) << "the wait ran the window's events";
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(setups.count(), 0);
    EXPECT_FALSE(main.Running());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Невозможно записать файл настроек: " + ini);
}

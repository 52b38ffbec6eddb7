// A settings file the operator made read-only: closing the program leaves
// it byte for byte and says so in a box of its own (no owner window).
#include "core/FileUtils.h"
#include "core/SettingsFile.h"
#include "platform/Cp1251.h"
#include "tests/ui/UiTestSupport.h"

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

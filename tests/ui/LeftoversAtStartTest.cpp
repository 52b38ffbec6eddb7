// What a killed program left (a work copy in the temporary folder, the
// preview's as a run's; a file half-written beside the settings or the
// models file) goes when the program next starts, before any run. What a
// living program holds stays.
#include "core/Settings.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "tests/ui/ProgramStartSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/ProgramStart.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    pid_t pid = 0;
    char truePath[] = "/bin/true";
    char* argv[] = {truePath, nullptr};
    if (::posix_spawn(&pid, truePath, nullptr, nullptr, argv, environ) != 0) return 0;
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class LeftoversAtStart : public UiTest {
protected:
    void TearDown() override {
        UndoProgramStart();
        UiTest::TearDown();
    }
};

}  // namespace

TEST_F(LeftoversAtStart, StartRemovesWhatEndedProgramsLeftAndKeepsWhatLivingOnesHold) {
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string temp = TempDirectory();
    fs::create_directories(dir.File("models"));
    ModelsIni = dir.File("models/Models.ini");
    ASSERT_TRUE(SaveSettingsTo(dir.File("Tessamorin.ini"), nullptr));

    const std::string pid = std::to_string(ended);
    const std::vector<std::string> leftovers = {
        temp + "Rstr9991.bmp",                                   // a preview's or a run's work copy
        dir.File(".Tessamorin.ini." + pid + ".1.part"),          // settings being saved
        dir.File("models/.Models.ini." + pid + ".4.part"),       // orientation being stored
    };
    for (const std::string& file : leftovers) WriteFileAtomically(file, std::string(4096, 'x'));
    // A living program's work copy, held locked.
    TTempFile held;
    ASSERT_TRUE(held.Create(temp + "Rstr9992.bmp"));
    // A scan of the operator's whose name merely looks like a work copy.
    WriteFileAtomically(dir.File("Rstr9993.bmp"), "scan");

    StartProgram({});
    for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(temp + "Rstr9992.bmp"));
    EXPECT_TRUE(fs::exists(dir.File("Rstr9993.bmp")));
}

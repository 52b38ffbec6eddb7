#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// A child process that takes the lock of FileName (or of another name of
// the same file), tells the parent so through a pipe and holds it until the
// parent closes its end.
class TLockHolder {
public:
    explicit TLockHolder(const std::string& fileName) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            TFileLock lock = TFileLock::Acquire(fileName, milliseconds(5000));
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(release[0], &c, 1);  // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        release_ = release[1];
    }
    ~TLockHolder() { Let(); }
    bool Held() const { return held_; }
    void Let() {
        if (pid_ <= 0) return;
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace

TEST(FileLock, AnotherProcessWaitsUntilTheHolderLetsGo) {
    TempDir dir;
    const std::string file = dir.File("Models.ini");
    TLockHolder holder(file);
    ASSERT_TRUE(holder.Held());
    EXPECT_THROW(TFileLock::Acquire(file, milliseconds(50)), std::runtime_error);
    holder.Let();
    TFileLock lock = TFileLock::Acquire(file, milliseconds(50));
    EXPECT_TRUE(lock.Holds());
    EXPECT_TRUE(std::filesystem::exists(dir.File(".Models.ini.lock")));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the file itself is not made";
}

// Every name of one file takes one lock: the lock lives beside the file
// the links lead to.
TEST(FileLock, ALinkAndItsTargetShareOneLock) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("shared"));
    dir.Write("shared/Models.ini", "");
    std::filesystem::create_symlink("shared/Models.ini", dir.File("home.ini"));
    TLockHolder holder(dir.File("home.ini"));
    ASSERT_TRUE(holder.Held());
    EXPECT_THROW(TFileLock::Acquire(dir.File("shared/Models.ini"), milliseconds(30)), std::runtime_error);
    EXPECT_EQ(LockFileNameOf(dir.File("home.ini")), dir.File("shared/.Models.ini.lock"));
}

TEST(FileLock, ALockThatCannotBeMadeIsAnError) {
    TempDir dir;
    EXPECT_THROW(TFileLock::Acquire(dir.File("no such folder/Models.ini"), milliseconds(10)), std::runtime_error);
}

TEST(FinalTarget, FollowsTheChainOfLinks) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("a/b"));
    dir.Write("a/b/file", "x");
    std::filesystem::create_symlink("b/file", dir.File("a/relative"));       // relative to its folder
    std::filesystem::create_symlink(dir.File("a/relative"), dir.File("abs"));  // a link to a link
    std::filesystem::create_symlink("missing", dir.File("dangling"));
    std::filesystem::create_symlink("loop2", dir.File("loop1"));
    std::filesystem::create_symlink("loop1", dir.File("loop2"));
    const struct {
        std::string name, expected;
    } cases[] = {
        {dir.File("a/b/file"), dir.File("a/b/file")},
        {dir.File("a/relative"), dir.File("a/b/file")},
        {dir.File("abs"), dir.File("a/b/file")},
        {dir.File("dangling"), dir.File("missing")},  // a new file is made there
        {dir.File("not there"), dir.File("not there")},
    };
    for (const auto& c : cases) EXPECT_EQ(FinalTargetOf(c.name), c.expected) << c.name;
    EXPECT_THROW(FinalTargetOf(dir.File("loop1")), std::runtime_error);
}

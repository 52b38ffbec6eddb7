#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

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

namespace {

// Whether another process can take the lock of FileName within 50 ms.
bool OtherProcessCanLock(const std::string& fileName) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            ::_exit(TFileLock::Acquire(fileName, milliseconds(50)).Holds() ? 0 : 1);
        } catch (const std::runtime_error&) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A writer called inside another writer of the same file shares the lock
// the process holds instead of waiting for itself; the lock goes with the
// last of them.
TEST(FileLock, OneProcessSharesItsLock) {
    TempDir dir;
    const std::string file = dir.File("Tessamorin.ini");
    {
        TFileLock outer = TFileLock::Acquire(file, milliseconds(50));
        {
            TFileLock inner = TFileLock::Acquire(file, milliseconds(50));
            EXPECT_TRUE(inner.Holds());
            EXPECT_FALSE(OtherProcessCanLock(file));
        }
        EXPECT_TRUE(outer.Holds());
        EXPECT_FALSE(OtherProcessCanLock(file)) << "the outer lock is still held";
    }
    EXPECT_TRUE(OtherProcessCanLock(file)) << "the last of the shared locks let it go";
}

namespace {

// Runs Body in a child process as another user (nobody, when we are root;
// else ourselves, with the lock file made unwritable) and returns its exit
// code.
int InAnotherUsersProcess(const std::string& lockFile, int (*body)(const std::string&), const std::string& file) {
    if (::geteuid() != 0) ::chmod(lockFile.c_str(), 0444);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body(file));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

}  // namespace

// In a shared folder the lock file was made by another user and cannot be
// written by this one: it locks all the same (a lock needs no write access).
TEST(FileLock, ALockFileMadeByAnotherUserStillLocks) {
    std::string pattern = "/tmp/tessamorin-lock-XXXXXX";  // a folder every user may enter
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    ::chmod(folder.c_str(), 0755);
    const std::string file = folder + "/Models.ini";
    TFileLock::Acquire(file, milliseconds(50)).Release();  // the lock file, ours, mode 0644
    const int code = InAnotherUsersProcess(LockFileNameOf(file), [](const std::string& name) {
        try {
            return TFileLock::Acquire(name, milliseconds(50)).Holds() ? 0 : 1;
        } catch (const std::runtime_error&) {
            return 1;
        }
    }, file);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(code, 0);
}

// A lock file that is no regular file (a FIFO put there) fails the lock at
// once instead of blocking.
TEST(FileLock, ALockFileThatIsNoFileIsAnError) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File(".Log.txt.lock").c_str(), 0666), 0);
    TWatchdog watchdog(10, "locking through a FIFO");
    try {
        TFileLock::Acquire(dir.File("Log.txt"), milliseconds(50));
        ADD_FAILURE() << "locked";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("FIFO"), std::string::npos) << e.what();
    }
}

#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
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
// else ourselves) and returns its exit code.
int InAnotherUsersProcess(int (*body)(const std::string&), const std::string& file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body(file));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// How this process has FileName open (O_RDONLY, O_WRONLY or O_RDWR), read
// from /proc; -1 when it has no descriptor of it.
int AccessModeOfOpenFile(const std::string& fileName) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != fileName) continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string key; info >> key;) {
            if (key != "flags:") continue;
            std::string octal;
            info >> octal;
            return static_cast<int>(std::stoul(octal, nullptr, 8)) & O_ACCMODE;
        }
    }
    return -1;
}

// Takes the lock of FileName: 10 + the lock file's access mode when it holds
// it, 1 when it does not.
int LockAndTellTheAccessMode(const std::string& fileName) {
    try {
        const TFileLock lock = TFileLock::Acquire(fileName, milliseconds(50));
        return lock.Holds() ? 10 + AccessModeOfOpenFile(LockFileNameOf(fileName)) : 1;
    } catch (const std::runtime_error&) {
        return 1;
    }
}

// Clears the pump hook on every way out of a test that sets one.
struct TPumpHookReset {
    ~TPumpHookReset() { SetPumpHook(nullptr); }
};

}  // namespace

// In a shared folder the lock file was made by another user. It is opened
// for writing, which a lock over NFS or SMB needs, when this user may write
// it (a lock file made here is writable for all); one made read-only for
// others is opened read-only and locks all the same on a local disk.
TEST(FileLock, ALockFileMadeByAnotherUserStillLocks) {
    std::string pattern = "/tmp/tessamorin-lock-XXXXXX";  // a folder every user may enter
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    ::chmod(folder.c_str(), 0755);
    const std::string file = folder + "/Models.ini";
    TFileLock::Acquire(file, milliseconds(50)).Release();  // the lock file, ours
    const struct {
        const char* what;
        mode_t mode;
        int accessMode;
    } rows[] = {
        {"as it was made", 0666, O_RDWR},
        {"made read-only for others", ::geteuid() == 0 ? mode_t{0644} : mode_t{0444}, O_RDONLY},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ::chmod(LockFileNameOf(file).c_str(), row.mode);
        EXPECT_EQ(InAnotherUsersProcess(LockAndTellTheAccessMode, file), 10 + row.accessMode);
    }
    std::filesystem::remove_all(folder);
}

// A new lock file is writable for every user of the folder, whatever the
// umask of the program that made it.
TEST(FileLock, ANewLockFileIsWritableForEveryUser) {
    TempDir dir;
    const mode_t umask = ::umask(022);
    const TFileLock lock = TFileLock::Acquire(dir.File("Models.ini"), milliseconds(50));
    ::umask(umask);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File(".Models.ini.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(AccessModeOfOpenFile(dir.File(".Models.ini.lock")), O_RDWR);
}

namespace {

// Another instance holds the lock of the file, and the test waits for it
// with a pump hook of its own.
class FileLockHeldElsewhere : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(holder.Held()); }

    TempDir dir;
    const std::string file = dir.File("Models.ini");
    TLockHolder holder{file};
    const TPumpHookReset reset;
};

}  // namespace

// While another instance holds the lock, the wait runs the window's events.
// A writer of the same file that runs from them (here once the other let
// go) takes the lock, and the waiting one then shares it rather than wait
// for itself.
TEST_F(FileLockHeldElsewhere, TheWaitPumpsTheWindowsEvents) {
    int pumps = 0;
    TFileLock fromEvents;
    SetPumpHook([&] {
        if (++pumps == 3) {
            holder.Let();
            fromEvents = TFileLock::Acquire(file, milliseconds(1000));
        }
    });
    TWatchdog watchdog(10, "waiting for a lock");
    TFileLock waiting = TFileLock::Acquire(file, milliseconds(5000));
    EXPECT_GE(pumps, 3);
    EXPECT_TRUE(fromEvents.Holds());
    EXPECT_TRUE(waiting.Holds());
    fromEvents.Release();
    EXPECT_FALSE(OtherProcessCanLock(file)) << "the lock is still shared";
    waiting.Release();
    EXPECT_TRUE(OtherProcessCanLock(file));
}

// A wait for a lock another instance keeps ends early: when its give-up
// test says so (a Stop seen among the events it runs), or when the program,
// ending, cuts every wait (a signal that came during this one). The lock
// is still tried once after the cut: one let go meanwhile is taken.
TEST_F(FileLockHeldElsewhere, AWaitEndsWhenItGivesUpOrWaitsAreCut) {
    struct TCutReset {
        ~TCutReset() { TFileLock::CutWaitsAt(std::chrono::steady_clock::time_point::max()); }
    } cutReset;
    TWatchdog watchdog(30, "waiting for a lock that is given up");
    const milliseconds longWait(10000);
    const struct {
        const char* what;
        bool giveUp;  // else the waits are cut
    } rows[] = {{"given up", true}, {"waits cut", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        int pumps = 0;
        bool stop = false;
        SetPumpHook([&] {
            if (++pumps != 3) return;
            if (row.giveUp)
                stop = true;
            else
                TFileLock::CutWaitsAt(std::chrono::steady_clock::now() + milliseconds(50));
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(TFileLock::Acquire(file, longWait, [&] { return stop; }), std::runtime_error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
        EXPECT_GE(pumps, 3);
    }
    SetPumpHook(nullptr);
    holder.Let();
    EXPECT_TRUE(TFileLock::Acquire(file, longWait, [] { return true; }).Holds()) << "tried once after the cut";
}

// The other instance of a test cannot take the lock (its lock file cannot
// be made): its process ends there and never comes back into the test,
// which it would then run, and every test after it, a second time.
TEST(FileLock, AHolderThatCannotLockEndsItsProcess) {
    TempDir dir;
    const pid_t parent = ::getpid();
    try {
        const TLockHolder holder(dir.File("no such folder/Models.ini"));
        EXPECT_FALSE(holder.Held());
    } catch (...) {
    }
    if (::getpid() != parent) {
        dir.Write("child came back", "");
        ::_exit(0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("child came back")));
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

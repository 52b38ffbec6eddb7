// Files read by name are opened without blocking and only when they are
// regular files: a FIFO, a device or a directory named where a file is
// expected is refused at once, with a reason that says what it is. Every
// case runs under a watchdog, so that a reader that blocks fails the test
// instead of hanging it.
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The kinds of things a name can stand for, made in Dir; a link to a file
// in another folder reads that file.
struct TKind {
    const char* Name;
    std::string (*Make)(const TempDir& dir);
    const char* Reason;  // empty: a regular file, read as such
};

std::string MakePlain(const TempDir& dir) {
    dir.Write("plain.ini", "[Params]\r\n");
    return dir.File("plain.ini");
}

std::string MakeLink(const TempDir& dir) {
    fs::create_directory(dir.File("shared"));
    dir.Write("shared/Models.ini", "[Params]\r\n");
    fs::create_symlink("shared/Models.ini", dir.File("link.ini"));
    return dir.File("link.ini");
}

std::string MakeFifo(const TempDir& dir) {
    ::mkfifo(dir.File("fifo.ini").c_str(), 0666);
    return dir.File("fifo.ini");
}

std::string MakeDirectory(const TempDir& dir) {
    fs::create_directory(dir.File("folder.ini"));
    return dir.File("folder.ini");
}

std::string MakeDevice(const TempDir& dir) {
    fs::create_symlink("/dev/null", dir.File("device.ini"));
    return dir.File("device.ini");
}

std::string MakeMissing(const TempDir& dir) { return dir.File("missing.ini"); }

const TKind kKinds[] = {
    {"plain file", MakePlain, ""},
    {"link to a file in another folder", MakeLink, ""},
    {"FIFO", MakeFifo, "FIFO"},
    {"directory", MakeDirectory, "directory"},
    {"character device", MakeDevice, "character device"},
    {"missing", MakeMissing, "No such file"},
};

bool Blocking(int fd) { return (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0; }

}  // namespace

TEST(RegularFile, OnlyRegularFilesOpenAndNothingBlocks) {
    for (const TKind& kind : kKinds) {
        SCOPED_TRACE(kind.Name);
        TempDir dir;
        const std::string name = kind.Make(dir);
        const bool regular = *kind.Reason == '\0';
        for (int flags : {O_RDONLY, O_RDWR}) {
            TWatchdog watchdog(10, std::string("opening a ") + kind.Name);
            std::string reason;
            const int fd = TryOpenRegularFile(name, flags, &reason);
            EXPECT_EQ(fd >= 0, regular) << reason;
            if (fd >= 0) {
                EXPECT_TRUE(Blocking(fd)) << "a regular file is read as usual";
                ::close(fd);
            } else {
                EXPECT_NE(reason.find(kind.Reason), std::string::npos) << reason;
            }
        }
        TWatchdog watchdog(10, std::string("reading a ") + kind.Name);
        if (regular) {
            EXPECT_EQ(ReadFileBytes(name), "[Params]\r\n");
            EXPECT_EQ(ReadFileBytes(name, 3), "[Pa");
            TRegularFileStream stream(name, false);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "[Params]\r\n");
        } else {
            try {
                ReadFileBytes(name);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind(name + ": ", 0), 0u) << e.what();
                EXPECT_NE(std::string(e.what()).find(kind.Reason), std::string::npos) << e.what();
            }
            EXPECT_THROW(TRegularFileStream(name, true), std::runtime_error);
        }
    }
}

// A FIFO that has a reader opens for writing: it is refused all the same,
// and nothing is written into it.
TEST(RegularFile, FifoWithAReaderIsRefusedForWriting) {
    TempDir dir;
    const std::string fifo = MakeFifo(dir);
    TWatchdog watchdog(10, "opening a FIFO that has a reader");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_LT(TryOpenRegularFile(fifo, O_WRONLY | O_CREAT | O_TRUNC), 0);
    char c;
    EXPECT_LE(::read(reader, &c, 1), 0) << "nothing came through the FIFO";
    ::close(reader);
}

namespace {

// Another process holding a read lease on FileName (as Samba's kernel
// oplocks hold a file a Windows client has open): it gives the lease up a
// little after the kernel tells it that someone wants to write, and ends.
class TLeaseHolder {
public:
    explicit TLeaseHolder(const std::string& fileName) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        sigset_t leaseBreak;
        sigemptyset(&leaseBreak);
        sigaddset(&leaseBreak, SIGIO);
        sigset_t old;
        ::sigprocmask(SIG_BLOCK, &leaseBreak, &old);  // the child waits for it
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(fileName.c_str(), O_RDONLY);
            const char leased = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
            (void)!::write(ready[1], &leased, 1);
            const struct timespec wait = {10, 0};
            if (leased && ::sigtimedwait(&leaseBreak, nullptr, &wait) == SIGIO) {
                ::usleep(200 * 1000);  // the writer waits meanwhile
                ::fcntl(fd, F_SETLEASE, F_UNLCK);
            }
            ::_exit(0);
        }
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        ::close(ready[1]);
        char leased = 0;
        leased_ = pid_ > 0 && ::read(ready[0], &leased, 1) == 1 && leased;
        ::close(ready[0]);
    }
    ~TLeaseHolder() {
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    TLeaseHolder(const TLeaseHolder&) = delete;
    TLeaseHolder& operator=(const TLeaseHolder&) = delete;
    bool Leased() const { return leased_; }

private:
    pid_t pid_ = -1;
    bool leased_ = false;
};

}  // namespace

// A file under another's lease refuses a non-blocking open for writing at
// once (EWOULDBLOCK): the open waits for the lease's break instead of
// failing, and the file is written.
TEST(RegularFile, AFileUnderALeaseWaitsForItsBreak) {
    TempDir dir;
    dir.Write("scan.tif", "the scan");
    TLeaseHolder lease(dir.File("scan.tif"));
    if (!lease.Leased()) GTEST_SKIP() << "no leases here";
    TWatchdog watchdog(20, "opening a file under a lease");
    std::string reason;
    const int fd = TryOpenRegularFile(dir.File("scan.tif"), O_RDWR, &reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_TRUE(Blocking(fd));
    EXPECT_EQ(::pwrite(fd, "T", 1, 0), 1);
    ::close(fd);
    EXPECT_EQ(dir.Read("scan.tif"), "The scan");
}

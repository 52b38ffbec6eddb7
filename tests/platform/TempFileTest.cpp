// Temporary files: created exclusively and held locked while in use, so
// that clearing the leftovers of killed runs never touches a file in use.
#include "platform/TempFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Another process (here: another open file description) may lock the file.
bool LockedByOthers(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// A temporary name of a process that has ended.
std::string NameOfDeadProcess(const std::string& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Names made in the child carry its id.
        const std::string name = TempNameBeside(target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ::_exit(fd >= 0 && ::write(fd, "partial", 7) == 7 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
        if (e.path().filename().string().find("." + std::to_string(child) + ".") != std::string::npos)
            return e.path().string();
    return {};
}

}  // namespace

TEST(TempFile, NamesBesideTheTargetAreOursAndNeverNested) {
    const std::string name = fs::path(TempNameBeside("/data/Out/M-34-37-А-а-1.tif")).filename().string();
    EXPECT_EQ(name.rfind(".M-34-37-А-а-1.tif." + std::to_string(::getpid()) + ".", 0), 0u) << name;
    EXPECT_TRUE(IsTempNameBeside(name));
    EXPECT_NE(TempNameBeside("/a/x.tif"), TempNameBeside("/a/x.tif"));
    // A name of 255 bytes still leaves room for the temporary one.
    const std::string longName = fs::path(TempNameBeside("/a/" + std::string(250, 'x') + ".tif")).filename().string();
    EXPECT_LE(longName.size(), 255u);
    EXPECT_TRUE(IsTempNameBeside(longName));
    for (const char* other : {"M-34-37.tif", ".part", "..1.2.part", ".x.12.part", ".x.a.3.part", "x.1.2.part",
                              ".x.1.2.part.tmp", "Rstr12.bmp"})
        EXPECT_FALSE(IsTempNameBeside(other)) << other;
}

TEST(TempFile, HeldLockedUntilCommittedOrRemoved) {
    TempDir dir;
    const std::string target = dir.File("result.tif");
    dir.Write("result.tif", "old");
    TTempFile file = CreateTempBeside(target);
    ASSERT_TRUE(file.Holds());
    EXPECT_TRUE(LockedByOthers(file.Name()));
    // Writers that open it by name and truncate it write the locked file.
    {
        std::ofstream out(file.Name(), std::ios::binary | std::ios::trunc);
        out << "new";
    }
    EXPECT_TRUE(LockedByOthers(file.Name()));
    file.CommitTo(target);
    EXPECT_FALSE(file.Holds());
    EXPECT_EQ(dir.Read("result.tif"), "new");
    EXPECT_FALSE(LockedByOthers(target));

    TTempFile dropped = CreateTempBeside(target);
    const std::string name = dropped.Name();
    { TTempFile moved = std::move(dropped); }
    EXPECT_FALSE(fs::exists(name)) << "removed with its holder";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(TempFile, TakenNamesAreNeverReused) {
    TempDir dir;
    dir.Write("Rstr1.bmp", "someone's");
    TTempFile file;
    EXPECT_FALSE(file.Create(dir.File("Rstr1.bmp")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dir.Read("Rstr1.bmp"), "someone's");
    EXPECT_TRUE(file.Create(dir.File("Rstr2.bmp")));
}

// Only our names that nobody holds and whose process is gone are removed:
// not a file in use (locked), not one of a living process (its id in the
// name), not anybody else's.
TEST(TempFile, StaleFilesAreRemovedAndNothingElse) {
    TempDir dir;
    const std::string target = dir.File("M-34-37-А-а-1.tif");
    const std::string leftover = NameOfDeadProcess(target);
    ASSERT_FALSE(leftover.empty());
    TTempFile inUse = CreateTempBeside(target);
    // This process's own name that nobody locked (a writer that creates its
    // file itself): its process lives.
    const std::string unlockedOfLiving = TempNameBeside(target);
    std::ofstream(unlockedOfLiving) << "being written";
    dir.Write("M-34-37-А-а-1.tif", "a result");
    dir.Write("notes.part", "a download");
    dir.Write(".hidden.1.part", "not ours");

    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 1);

    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(inUse.Name()));
    EXPECT_TRUE(fs::exists(unlockedOfLiving));
    for (const char* kept : {"M-34-37-А-а-1.tif", "notes.part", ".hidden.1.part"})
        EXPECT_TRUE(fs::exists(dir.File(kept))) << kept;
    EXPECT_EQ(RemoveStaleTempFiles(dir.File("missing")), 0);
}

// Work copies carry no process id: the lock alone tells.
TEST(TempFile, StaleFilesWithoutProcessIdGoWhenUnlocked) {
    TempDir dir;
    TTempFile held;
    ASSERT_TRUE(held.Create(dir.File("Rstr7.bmp")));
    dir.Write("Rstr8.bmp", "left by a killed run");
    const auto isWorkCopy = [](const std::string& name) { return name.rfind("Rstr", 0) == 0; };
    EXPECT_EQ(RemoveStaleFiles(dir.Path(), isWorkCopy), 1);
    EXPECT_TRUE(fs::exists(dir.File("Rstr7.bmp")));
    EXPECT_FALSE(fs::exists(dir.File("Rstr8.bmp")));
}

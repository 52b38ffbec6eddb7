// Replacing a file: a target marked read-only is refused by every way the
// program replaces files, and left byte for byte (the program may run as
// root, whom the file system would let through); a copy keeps the source's
// modification time, as a copy on the desktop does.
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/TempFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileReplace : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("source.tif", "the new content");
        dir.Write("target.tif", "the operator's file");
        fs::permissions(dir.File("target.tif"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    size_t FilesIn() const {
        return size_t(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
    }

    TempDir dir;
};

// Sets a file's modification time to Seconds after the epoch.
void SetModified(const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct timespec Modified(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

}  // namespace

TEST_F(FileReplace, ReadOnlyTargetIsRefusedAndKeptByteForByte) {
    const std::string source = dir.File("source.tif"), target = dir.File("target.tif");
    struct Case {
        const char* name;
        std::function<bool()> replace;  // false: refused
    };
    auto refusedByThrow = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    };
    const Case cases[] = {
        {"whole-file write", [&] { return refusedByThrow([&] { WriteFileAtomically(target, "new"); }); }},
        {"ini file",
         [&] {
             return refusedByThrow([&] {
                 TIniFile ini(target);
                 ini.WriteString("Params", "Prefix", "r");
                 ini.UpdateFile();
             });
         }},
        {"temporary file committed",
         [&] {
             return refusedByThrow([&] {
                 TTempFile temp = CreateTempBeside(target);
                 temp.CommitTo(target);
             });
         }},
        {"copy", [&] { return CopyFileReplace(source, target, true); }},
        {"move", [&] { return MoveFileReplace(source, target, true); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.replace()) << c.name;
        EXPECT_EQ(dir.Read("target.tif"), "the operator's file") << c.name;
        EXPECT_TRUE(IsReadOnly(target)) << c.name;
        EXPECT_EQ(dir.Read("source.tif"), "the new content") << c.name;
        EXPECT_EQ(FilesIn(), 2u) << c.name << ": a temporary file was left";
    }
}

// The refusal is about the target: a writable one is replaced, and a
// read-only source may still be copied or moved.
TEST_F(FileReplace, WritableTargetsAndReadOnlySourcesStillGo) {
    fs::permissions(dir.File("source.tif"), fs::perms::owner_write, fs::perm_options::remove);
    std::string error;
    EXPECT_TRUE(CopyFileReplace(dir.File("source.tif"), dir.File("copy.tif"), true, &error)) << error;
    dir.Write("writable.tif", "old");
    EXPECT_TRUE(MoveFileReplace(dir.File("source.tif"), dir.File("writable.tif"), true, &error)) << error;
    EXPECT_EQ(dir.Read("writable.tif"), "the new content");
    EXPECT_EQ(dir.Read("copy.tif"), "the new content");
}

TEST_F(FileReplace, CopyKeepsTheSourcesModificationTime) {
    const std::string source = dir.File("source.tif");
    SetModified(source, 1117800000);  // 3 June 2005
    for (const char* name : {"new.tif", "replaced.tif"}) {
        if (std::string(name) == "replaced.tif") dir.Write(name, "an older copy");
        std::string error;
        ASSERT_TRUE(CopyFileReplace(source, dir.File(name), true, &error)) << error;
        EXPECT_EQ(Modified(dir.File(name)).tv_sec, 1117800000) << name;
        EXPECT_EQ(Modified(dir.File(name)).tv_nsec, 123456789) << name;
    }
}

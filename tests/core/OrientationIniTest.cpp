// The models ini as the runs use it: instances of the program writing it at
// once, images named in Windows-1251 bytes from an old disk, and images
// whose names differ only in case.
#include "core/Exception.h"
#include "core/Format.h"
#include "core/GeometryMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/OrientationIni.h"
#include "platform/Cp1251.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

class ModelsIni : public testing::Test {
protected:
    void TearDown() override { TFileLock::SetDefaultWait(savedWait_); }

    // The orientation values stored for the image, as text.
    std::vector<std::string> Stored(const std::string& image) const {
        TIniFile file(ini, TIniSectionMatch::Exact);
        std::vector<std::string> values;
        for (const char* key : {"PlaneX0", "PlaneY0", "PlaneA11", "PlaneA12", "PlaneA21", "PlaneA22"})
            values.push_back(file.ReadString("Image " + image, key, "none"));
        return values;
    }
    static std::vector<std::string> AsText(const TOrientation& t) {
        return {FloatToStr(t.X0), FloatToStr(t.Y0), FloatToStr(t.A11), FloatToStr(t.A12), FloatToStr(t.A21),
                FloatToStr(t.A22)};
    }
    size_t SectionCount() const { return TIniFile(ini, TIniSectionMatch::Exact).ReadSections().size(); }

    TempDir dir;
    const std::string ini = dir.File("Models.ini");

private:
    milliseconds savedWait_ = TFileLock::DefaultWait();
};

// The orientation of sheet I of writer W: every image its own values.
TOrientation OrientationOf(int w, int i) {
    return {4306112.25 + 1000 * w + i, 5637240.5 - 500 * w - i, 0.1013 + 0.001 * i, -0.0027 * w, 0.0031, 0.0987};
}

std::string ImageOf(int w, int i) {
    return "/scans/batch" + std::to_string(w) + "/M-34-37-А-" + std::to_string(i + 1) + ".jpg";
}

}  // namespace

// Several instances of the program, in move mode, storing orientations in
// one models ini at once: every section is there with its own values.
TEST_F(ModelsIni, WritersRunningAtOnceKeepEverySection) {
    constexpr int kWriters = 6, kSections = 40;
    dir.Write("Models.ini", Utf8ToCp1251("[Image /scans/старый/M-34-36.bmp]\r\nPlaneX0=1\r\n"));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char c;
            (void)!::read(start[0], &c, 1);  // until the parent lets all go at once
            int failed = 0;
            for (int i = 0; i < kSections; ++i) {
                try {
                    WriteOrientationIni(ini, ImageOf(w, i), OrientationOf(w, i));
                } catch (const std::exception&) {
                    failed = 1;
                }
            }
            ::_exit(failed);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : writers) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(SectionCount(), size_t{kWriters * kSections + 1});
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kSections; ++i) EXPECT_EQ(Stored(ImageOf(w, i)), AsText(OrientationOf(w, i))) << ImageOf(w, i);
}

// A lock that cannot be had in time is the step's failure with its own
// message, and the file stays as it was.
TEST_F(ModelsIni, ALockHeldElsewhereIsAFailureOfItsOwn) {
    const std::string before = "[Image /scans/M-34-36.bmp]\r\nPlaneX0=1\r\n";
    dir.Write("Models.ini", before);
    TFileLock::SetDefaultWait(milliseconds(50));
    const TLockHolder another(ini);  // another instance of the program
    ASSERT_TRUE(another.Held());
    try {
        WriteOrientationIni(ini, "/scans/M-34-37.bmp", OrientationOf(0, 0));
        ADD_FAILURE() << "written under another's lock";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Format(MessageText(msgFileLockFailedFmt), {ini}));
    }
    EXPECT_EQ(dir.Read("Models.ini"), before);
}

// A models path where no file can be says what it is: something that is no
// regular file, or a folder (the one a link leads into too) that does not
// exist; nothing is made there.
TEST_F(ModelsIni, APathWhereNoFileCanBeSaysWhatItIs) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::function<std::string(const TempDir&)> make;  // the models path
        std::function<std::string(const std::string& path)> message;
    } rows[] = {
        {"a directory",
         [](const TempDir& d) { fs::create_directory(d.File("Models.ini")); return d.File("Models.ini"); },
         [](const std::string& p) { return Format(MessageText(msgIsDirectoryFmt), {p}); }},
        {"a FIFO",
         [](const TempDir& d) { ::mkfifo(d.File("Models.ini").c_str(), 0600); return d.File("Models.ini"); },
         [](const std::string& p) { return Format(MessageText(msgIsFifoFmt), {p}); }},
        {"a link to a device",
         [](const TempDir& d) { fs::create_symlink("/dev/null", d.File("Models.ini")); return d.File("Models.ini"); },
         [](const std::string& p) { return Format(MessageText(msgIsDeviceFmt), {p}); }},
        {"a folder that does not exist", [](const TempDir& d) { return d.File("gone/Models.ini"); },
         [this](const std::string& p) { return Format(MessageText(msgFolderMissingFmt), {p, dir.File("gone")}); }},
        {"a link into a folder that does not exist",
         [](const TempDir& d) {
             fs::create_symlink("shared/gone/Models.ini", d.File("Models.ini"));
             return d.File("Models.ini");
         },
         [this](const std::string& p) {
             return Format(MessageText(msgFolderMissingFmt), {p, dir.File("shared/gone")});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        const std::string path = row.make(dir);
        try {
            WriteOrientationIni(path, "/scans/M-34-37.bmp", OrientationOf(0, 0));
            ADD_FAILURE() << "written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), row.message(path));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), fs::exists(fs::symlink_status(path)) ? 1 : 0)
            << "nothing made beside it";
    }
}

// A scan from an old disk keeps its name in Windows-1251 bytes, which are
// no UTF-8: its section holds those bytes, and a second write for the same
// file replaces that section.
TEST_F(ModelsIni, AWindows1251NameIsWrittenAndFoundAgain) {
    const std::string folder = "/scans/\xCA\xE0\xF0\xF2\xFB/";  // "Карты" in Windows-1251
    const std::string image = folder + "\xCC-34-37-\xC0.bmp";    // "М-34-37-А.bmp"
    const std::string other = folder + "M-34-38.bmp";
    ASSERT_TRUE(WriteOrientationIni(ini, image, OrientationOf(0, 0)));
    ASSERT_TRUE(WriteOrientationIni(ini, other, OrientationOf(0, 1)));
    ASSERT_TRUE(WriteOrientationIni(ini, image, OrientationOf(1, 2)));

    const std::string bytes = dir.Read("Models.ini");
    const std::string header = "[Image " + image + "]\r\n";
    ASSERT_NE(bytes.find(header), std::string::npos);
    EXPECT_EQ(bytes.find(header), bytes.rfind(header)) << "one section for the file";
    EXPECT_EQ(SectionCount(), 2u);
    EXPECT_EQ(Stored(image), AsText(OrientationOf(1, 2)));
    EXPECT_EQ(Stored(other), AsText(OrientationOf(0, 1)));
}

// Two files whose names differ only in case are two images: each gets a
// section of its own with its own values.
TEST_F(ModelsIni, NamesThatDifferOnlyInCaseGetSectionsOfTheirOwn) {
    const std::string upper = "/scans/Карты/M-34-38.bmp", lower = "/scans/Карты/m-34-38.bmp",
                      cyrillic = "/scans/карты/M-34-38.bmp";
    ASSERT_TRUE(WriteOrientationIni(ini, upper, OrientationOf(0, 0)));
    ASSERT_TRUE(WriteOrientationIni(ini, lower, OrientationOf(0, 1)));
    ASSERT_TRUE(WriteOrientationIni(ini, cyrillic, OrientationOf(0, 2)));
    ASSERT_TRUE(WriteOrientationIni(ini, lower, OrientationOf(0, 3)));

    EXPECT_EQ(TIniFile(ini, TIniSectionMatch::Exact).ReadSections(),
              (std::vector<std::string>{"Image " + upper, "Image " + lower, "Image " + cyrillic}));
    EXPECT_EQ(Stored(upper), AsText(OrientationOf(0, 0)));
    EXPECT_EQ(Stored(lower), AsText(OrientationOf(0, 3)));
    EXPECT_EQ(Stored(cyrillic), AsText(OrientationOf(0, 2)));
}

// A models ini of the longest name a folder takes (255 bytes) is written:
// its lock file's name is cut to fit, also inside a Cyrillic name, where
// the cut must not split a character.
TEST_F(ModelsIni, AModelsIniOfTheLongestNameIsWritten) {
    std::string cyrillic;
    for (int i = 0; i < 125; ++i) cyrillic += "М";
    for (const std::string& name : {std::string(251, 'm') + ".ini", cyrillic + ".ini", "x" + cyrillic + ".ini"}) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const std::string models = dir.File(name);
        ASSERT_TRUE(WriteOrientationIni(models, "/scans/M-34-37.bmp", OrientationOf(0, 0)));
        TIniFile file(models, TIniSectionMatch::Exact);
        EXPECT_EQ(file.ReadString("Image /scans/M-34-37.bmp", "PlaneX0", ""), AsText(OrientationOf(0, 0))[0]);
        const std::string lockName = std::filesystem::path(LockFileNameOf(models)).filename().string();
        EXPECT_LE(lockName.size(), 255u);
        EXPECT_EQ(lockName.substr(lockName.size() - 5), ".lock");
        EXPECT_TRUE(std::filesystem::exists(LockFileNameOf(models)));
        EXPECT_TRUE(Cp1251ToUtf8(Utf8ToCp1251(lockName)) == lockName) << "a character split by the cut";
    }
}

namespace {

// The bytes this process has read so far (/proc/self/io's rchar).
long long BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

}  // namespace

// A models ini setting that names a huge scan (a hand-edited settings file)
// is refused at its first bytes at every image, not read whole first.
TEST_F(ModelsIni, AHugeFileThatIsNoIniIsRefusedWithoutReadingItWhole) {
    constexpr off_t kSize = off_t{256} << 20;
    const std::string scan = dir.File("M-34-37.tif");
    dir.Write("M-34-37.tif", std::string("II*\0\x08\0\0\0", 8));
    ASSERT_EQ(::truncate(scan.c_str(), kSize), 0);  // sparse: quick to make
    const long long before = BytesReadByThisProcess();
    if (before < 0) GTEST_SKIP() << "no /proc/self/io";
    for (int image = 0; image < 2; ++image) {
        try {
            WriteOrientationIni(scan, ImageOf(0, image), OrientationOf(0, image));
            ADD_FAILURE() << "written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), Format(MessageText(msgNotIniFileFmt), {scan}));
        }
    }
    EXPECT_LT(BytesReadByThisProcess() - before, 1 << 20);
    struct stat st {};
    ASSERT_EQ(::stat(scan.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kSize);
    EXPECT_EQ(ReadFileBytes(scan, 8), std::string("II*\0\x08\0\0\0", 8));
}

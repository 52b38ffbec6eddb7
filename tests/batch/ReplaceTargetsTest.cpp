// Every way the program replaces a file, against every kind of target: a
// plain file is replaced; a symbolic link to a file in another folder stays
// a link and the file it leads to gets the new content (the temporary file
// lying beside that file); a FIFO, a directory and a read-only file are
// refused at once and left as they were. Nothing leaves a temporary file
// behind, and a refused move leaves its source. Every case runs under a
// watchdog, so that a writer that blocks fails instead of hanging.
#include "batch/RunLogFiles.h"
#include "core/CoordinateFiles.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "raster/Raster.h"
#include "Service/VectorMap/DmfWriterFile.h"
#include "tests/platform/OtherDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kOld = "the operator's file\r\n";
const std::string kSource = "the scan to copy or move";

// One way of replacing a file: the target's name (some writers choose it
// themselves) and the write, false or a throw when refused. Source, when
// the writer moves or copies, is made fresh before each write.
struct TWriter {
    const char* Name;
    const char* TargetName;
    std::function<bool(const std::string& target, const std::string& source)> Write;
    bool Moves = false;     // the source goes when the write succeeds
    bool Copies = false;    // the target gets the source's bytes
};

std::vector<TWriter> Writers(const std::string& otherDisk) {
    auto raster = [](uint8_t fileType) {
        return [fileType](const std::string& target, const std::string&) {
            TRaster r;
            r.SetReadOnly(false);
            r.NewImage(40, 30, 24, 200);
            r.SetPixel(3, 4, 0x00336699);
            r.SaveToFile(target, fileType, 90 | (1u << 16));  // a result, TIFF with its header reserve
            return true;
        };
    };
    std::vector<TWriter> writers = {
        {"whole-file write (ini files, report)", "Models.ini",
         [](const std::string& t, const std::string&) {
             WriteFileAtomically(t, "[Image /Out/M-34-37.tif]\r\n");
             return true;
         }},
        {"frame coordinates (.dat)", "M-34-37.dat",
         [](const std::string& t, const std::string&) {
             return WritePointsTxt(t, {{5656471.12, 4289423.409}, {5656471.12, 4321000.5}}, true);
         }},
        {"run frame list (.asc)", "Coords.asc",
         [](const std::string& t, const std::string&) {
             std::vector<std::string> lines = {"#", "5656471.120   4289423.409   0.000"};
             return WriteMetFile(t, lines);
         }},
        {"Log.txt appended", "Log.txt",
         [](const std::string&, const std::string&) {
             SaveRunLog({"Обработка закончена"}, true, TDateTime{});
             return true;
         }},
        {"Files.txt", "Files.txt",
         [](const std::string&, const std::string&) {
             SaveFileOpsList({"(1) /Scans/M-34-37.tif скопирован в"});
             return true;
         }},
        {"DMF map", "Coords.dmf",
         [](const std::string& t, const std::string&) {
             TMapFile file(t);
             file.Write("DMF", 3);
             file.Commit();
             return true;
         }},
        {"result saved as BMP", "M-34-37.bmp", raster(ftBmp)},
        {"result saved as JPEG", "M-34-37.jpg", raster(ftJpeg)},
        {"result saved as TIFF", "M-34-37.tif", raster(ftTiff)},
        {"copy (step 9, the preview's paste)", "M-34-37.tif",
         [](const std::string& t, const std::string& s) { return CopyFileReplace(s, t, true); }, false, true},
        {"move (step 9, the preview's cut and paste)", "M-34-37.tif",
         [](const std::string& t, const std::string& s) { return MoveFileReplace(s, t, true); }, true, true},
    };
    if (!otherDisk.empty())
        writers.push_back({"move across disks", "M-34-37.tif",
                           [otherDisk](const std::string& t, const std::string&) {
                               const std::string s = otherDisk + "scan.tif";
                               std::ofstream(s, std::ios::binary) << kSource;
                               const bool moved = MoveFileReplace(s, t, true);
                               fs::remove(s);
                               return moved;
                           },
                           false, true});
    return writers;
}

enum class TKind { Plain, Link, Fifo, Directory, ReadOnly };

struct TTarget {
    const char* Name;
    TKind Kind;
};

const TTarget kTargets[] = {
    {"plain file", TKind::Plain},
    {"link to a file in another folder", TKind::Link},
    {"FIFO", TKind::Fifo},
    {"directory", TKind::Directory},
    {"read-only file", TKind::ReadOnly},
};

bool Succeeds(const std::function<bool()>& write) {
    try {
        return write();
    } catch (const std::exception&) {
        return false;
    }
}

// Temporary files left anywhere below Dir.
int TempFilesLeft(const std::string& dir) {
    int left = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".part") ++left;
    return left;
}

void Make(const TempDir& dir, const std::string& name, TKind kind) {
    const std::string path = dir.File(name);
    switch (kind) {
        case TKind::Plain: dir.Write(name, kOld); break;
        case TKind::Link:
            fs::create_directory(dir.File("shared"));
            dir.Write("shared/" + name, kOld);
            fs::create_symlink("shared/" + name, path);
            break;
        case TKind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); break;
        case TKind::Directory:
            fs::create_directory(path);
            dir.Write(name + "/inside", kOld);
            break;
        case TKind::ReadOnly:
            dir.Write(name, kOld);
            fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            break;
    }
}

// What the target is afterwards: replaced or left, and still what it was.
void CheckAfter(const TempDir& dir, const TWriter& writer, TKind kind) {
    const std::string path = dir.File(writer.TargetName);
    switch (kind) {
        case TKind::Plain:
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
            EXPECT_EQ(dir.Read(writer.TargetName) == kSource, writer.Copies);
            EXPECT_NE(dir.Read(writer.TargetName), kOld);
            break;
        case TKind::Link: {
            EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
            if (fs::is_symlink(path)) {
                EXPECT_EQ(fs::read_symlink(path), "shared/" + std::string(writer.TargetName));
            }
            const std::string shared = dir.Read("shared/" + std::string(writer.TargetName));
            EXPECT_EQ(shared == kSource, writer.Copies);
            EXPECT_NE(shared, kOld) << "the file the link leads to got the data";
            break;
        }
        case TKind::Fifo: EXPECT_TRUE(fs::is_fifo(path)); break;
        case TKind::Directory:
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_EQ(dir.Read(std::string(writer.TargetName) + "/inside"), kOld);
            break;
        case TKind::ReadOnly:
            EXPECT_EQ(dir.Read(writer.TargetName), kOld);
            EXPECT_TRUE(IsReadOnly(path));
            break;
    }
}

class ReplaceTargets : public ::testing::Test {
protected:
    void TearDown() override { SetProgramDirectory(""); }
};

}  // namespace

TEST_F(ReplaceTargets, EveryWriterAgainstEveryKindOfTarget) {
    TempDir scratch;
    const otherdisk::TOtherDiskDir otherDisk(scratch.Path());
    for (const TWriter& writer : Writers(otherDisk.Path())) {
        for (const TTarget& target : kTargets) {
            SCOPED_TRACE(std::string(writer.Name) + " over a " + target.Name);
            TempDir dir;
            SetProgramDirectory(dir.Path());  // where Log.txt and Files.txt go
            Make(dir, writer.TargetName, target.Kind);
            fs::create_directory(dir.File("sources"));
            const std::string source = dir.File("sources/scan.tif");
            dir.Write("sources/scan.tif", kSource);

            TWatchdog watchdog(20, std::string(writer.Name) + " over a " + target.Name);
            const bool replaced = Succeeds([&] { return writer.Write(dir.File(writer.TargetName), source); });
            const bool shouldReplace = target.Kind == TKind::Plain || target.Kind == TKind::Link;
            EXPECT_EQ(replaced, shouldReplace);
            CheckAfter(dir, writer, target.Kind);
            EXPECT_EQ(fs::exists(source), !(writer.Moves && replaced)) << "a refused move keeps its source";
            if (fs::exists(source)) {
                EXPECT_EQ(dir.Read("sources/scan.tif"), kSource);
            }
            EXPECT_EQ(TempFilesLeft(dir.Path()), 0);
        }
    }
}

// A link that leads through a second link to a file whose name is missing
// yet: the file is made there, and both links stay.
TEST_F(ReplaceTargets, ChainOfLinksToAMissingFileMakesTheFileAtItsEnd) {
    TempDir dir;
    fs::create_directories(dir.File("shared/models"));
    fs::create_symlink("models/Models.ini", dir.File("shared/current.ini"));
    fs::create_symlink(dir.File("shared/current.ini"), dir.File("Models.ini"));
    WriteFileAtomically(dir.File("Models.ini"), "[Image /Out/M-34-37.tif]\r\n");
    EXPECT_TRUE(fs::is_symlink(dir.File("Models.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.File("shared/current.ini")));
    EXPECT_EQ(dir.Read("shared/models/Models.ini"), "[Image /Out/M-34-37.tif]\r\n");
}

// Copying or moving a file onto a link that leads to that same file does
// nothing: the file is neither emptied nor lost.
TEST_F(ReplaceTargets, ALinkToTheSourceIsTheSourceItself) {
    TempDir dir;
    dir.Write("M-34-37.tif", kSource);
    fs::create_directory(dir.File("Out"));
    fs::create_symlink("../M-34-37.tif", dir.File("Out/M-34-37.tif"));
    EXPECT_TRUE(CopyFileReplace(dir.File("M-34-37.tif"), dir.File("Out/M-34-37.tif"), true));
    EXPECT_TRUE(MoveFileReplace(dir.File("M-34-37.tif"), dir.File("Out/M-34-37.tif"), true));
    EXPECT_EQ(dir.Read("M-34-37.tif"), kSource);
    EXPECT_TRUE(fs::is_symlink(dir.File("Out/M-34-37.tif")));
    EXPECT_EQ(TempFilesLeft(dir.Path()), 0);
}

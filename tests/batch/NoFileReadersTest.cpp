// Whatever the program reads or rewrites by name refuses, at once, a name
// that stands for no file: a FIFO (opening it for reading waits for a
// writer, for ever), a FIFO reached through a link, a directory, a device.
// Each reader fails in its own way (a throw, false, nothing opened) and the
// name is left as it was; every case runs under a watchdog, so that a
// reader that blocks fails the test instead of hanging it.
#include "batch/framesearch/FrameTemplates.h"
#include "core/TiffOrientationBlock.h"
#include "platform/FileSystem.h"
#include "raster/MappedRows.h"
#include "raster/Raster.h"
#include "raster/Stream.h"
#include "raster/dib/DIB.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffHeaderReserve.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <tiffio.h>

namespace fs = std::filesystem;

namespace {

// One reader: true when it read or opened the name (which it must not).
struct TReader {
    const char* Name;
    const char* Extension;
    std::function<bool(const std::string& path)> Read;
};

// A run's step 3 and the preview open an image so.
bool LoadImage(const std::string& path) {
    TRaster raster;
    raster.LoadFromFile(path);
    return true;
}

const TReader kReaders[] = {
    {"whole file (ini files, Instruction.rtf, the clipboard's .dat)", ".ini",
     [](const std::string& p) {
         ReadFileBytes(p);
         return true;
     }},
    {"stream for reading", ".bmp", [](const std::string& p) { return TFileStream(p, TFileMode::fmOpenRead).Size() >= 0; }},
    {"stream for reading and writing", ".bmp",
     [](const std::string& p) { return TFileStream(p, TFileMode::fmOpenReadWrite).Size() >= 0; }},
    {"stream created", ".bmp", [](const std::string& p) { return TFileStream(p, TFileMode::fmCreate).Size() >= 0; }},
    {"TIFF through libtiff", ".tif",
     [](const std::string& p) {
         TIFF* tif = TiffOpenFile(p, "r");
         if (tif) TIFFClose(tif);
         return tif != nullptr;
     }},
    {"JPEG reader", ".jpg",
     [](const std::string& p) {
         TJpegReader reader(p);
         return true;
     }},
    {"mapped BMP rows", ".bmp", [](const std::string& p) { return TMappedRows(p, 0, 4, 3, 1).Row(0) != nullptr; }},
    {"bitmap", ".bmp",
     [](const std::string& p) {
         TDIB dib;
         dib.LoadFromFile(p);
         return true;
     }},
    {"image of a run or the preview (BMP)", ".bmp", LoadImage},
    {"image of a run or the preview (JPEG)", ".jpg", LoadImage},
    {"image of a run or the preview (TIFF)", ".tif", LoadImage},
    {"frame-mark templates", ".img",
     [](const std::string& p) {
         TFrameTemplates templates;
         LoadFrameTemplates(templates, p);
         return true;
     }},
    {"TIFF orientation read (the preview's sort)", ".tif",
     [](const std::string& p) {
         TOrientation t;
         TPointsArray points;
         ReadTiffOrientation(p, t, points);
         return true;
     }},
    {"TIFF orientation written in place (step 11)", ".tif",
     [](const std::string& p) { return WriteTiffOrientation(p, TOrientation{}, {}, true, true); }},
    {"TIFF header reserve", ".tif", [](const std::string& p) { return ReserveTiffHeader(p, 65528, true, 90); }},
    {"copy source", ".tif", [](const std::string& p) { return CopyFileReplace(p, p + ".copy", true); }},
    {"move source", ".tif", [](const std::string& p) { return MoveFileReplace(p, p + ".moved", true); }},
};

enum class TKind { Fifo, LinkToFifo, Directory, Device };

const struct {
    const char* Name;
    TKind Kind;
} kKinds[] = {
    {"FIFO", TKind::Fifo},
    {"link to a FIFO in another folder", TKind::LinkToFifo},
    {"directory", TKind::Directory},
    {"character device", TKind::Device},
};

std::string Make(const TempDir& dir, const std::string& name, TKind kind) {
    const std::string path = dir.File(name);
    switch (kind) {
        case TKind::Fifo: ::mkfifo(path.c_str(), 0666); break;
        case TKind::LinkToFifo:
            fs::create_directory(dir.File("shared"));
            ::mkfifo(dir.File("shared/" + name).c_str(), 0666);
            fs::create_symlink("shared/" + name, path);
            break;
        case TKind::Directory: fs::create_directory(path); break;
        case TKind::Device: fs::create_symlink("/dev/null", path); break;
    }
    return path;
}

// The name is still what it was.
bool Unchanged(const std::string& path, TKind kind) {
    switch (kind) {
        case TKind::Fifo: return fs::is_fifo(fs::symlink_status(path));
        case TKind::LinkToFifo: return fs::is_symlink(path) && fs::is_fifo(path);
        case TKind::Directory: return fs::is_directory(path) && fs::is_empty(path);
        case TKind::Device: return fs::is_symlink(path) && fs::is_character_file(path);
    }
    return false;
}

}  // namespace

TEST(NoFileReaders, RefuseWhatIsNoFileAtOnce) {
    for (const TReader& reader : kReaders) {
        for (const auto& kind : kKinds) {
            SCOPED_TRACE(std::string(reader.Name) + ", " + kind.Name);
            TempDir dir;
            const std::string path = Make(dir, std::string("M-34-37") + reader.Extension, kind.Kind);
            TWatchdog watchdog(20, std::string(reader.Name) + " on a " + kind.Name);
            bool read = false;
            try {
                read = reader.Read(path);
            } catch (const std::exception&) {
                read = false;
            }
            EXPECT_FALSE(read);
            EXPECT_TRUE(Unchanged(path, kind.Kind));
            EXPECT_FALSE(fs::exists(path + ".copy") || fs::exists(path + ".moved"));
        }
    }
}

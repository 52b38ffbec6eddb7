#pragma once
// A generated map sheet as the benchmarks read it: M-34-37 at 1:100 000
// with a skew of 0.8° (seed 5), written once into the temporary directory's
// "tessamorin-bench" folder and kept for the next run. It is generated in a
// child process, so that its rendering counts in no benchmark's memory.
#include "tools/ScanWriters.h"
#include "tools/SyntheticScan.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

// A file format of the sheet: its name in the file's name, the extension
// that chooses the writer, and for a TIFF its layout and compression.
struct TSheetFormat {
    const char* Name;
    const char* Extension;
    TTiffLayout Layout;
    TTiffCompression Compression;
};

inline TScanFileOptions SheetFileOptions(const TSheetFormat& format, double dpi, int jpegQuality, bool grey) {
    TScanFileOptions o;
    o.Dpi = dpi;
    o.JpegQuality = jpegQuality;
    o.Grey = grey;
    o.TiffLayout = format.Layout;
    o.TiffCompression = format.Compression;
    return o;
}

// The sheet at `dpi`.
inline TSyntheticScanOptions SheetOptions(double dpi) {
    TSyntheticScanOptions o;
    o.Dpi = dpi;
    o.SkewDegrees = 0.8;
    o.Seed = 5;
    return o;
}

// The sheet at the file options' resolution written as `name` (its
// extension chooses the format), when it is not there yet; its path.
inline std::string SheetScanFile(const std::string& name, const TScanFileOptions& options) {
    const auto dir = std::filesystem::temp_directory_path() / "tessamorin-bench";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / name).string();
    if (std::filesystem::exists(file)) return file;
    const pid_t child = fork();
    if (child == 0) {
        const TSyntheticScan scan(SheetOptions(options.Dpi));
        const std::string part = file + ".part" + std::filesystem::path(name).extension().string();
        WriteScanFile(BandsOf(scan), part, options);
        std::filesystem::rename(part, file);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return file;
}

}  // namespace bench

// The work copy: a raster that may be changed and is held in blocks works on
// a temporary uncompressed BMP "Rstr<n>.bmp" in the temporary directory,
// opened read-write. Changed blocks are written back into it; Reset deletes it.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "raster/RasterMessages.h"

#include <chrono>
#include <filesystem>
#include <random>

std::string TRaster::MakeWorkFileName() {
    // Reseeded from the clock each time, so that two programs starting at
    // once try different names.
    std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> number(0, 9998);
    return "Rstr" + std::to_string(number(generator)) + ".bmp";
}

void TRaster::MakeWorkCopy() {
    if (wholeImage_) return;  // changed in memory only
    const std::string dir = TempDirectory();
    if (!DirectoryExists(dir)) RaiseErrorFmt(MessageText(msgDirectoryNotFoundFmt), {dir});
    const std::string name = dir + MakeWorkFileName();
    std::error_code ec;
    // No other name is tried: two rasters that draw the same number fail.
    if (std::filesystem::exists(name, ec)) RaiseErrorFmt(MessageText(msgTempFileExistsFmt), {name});

    WriteBmpFile(name);  // removes its partial file on failure
    try {
        Close();
        OpenBmp(name, true);
        workFileName_ = name;
        workCopy_ = true;
    } catch (...) {
        bmpStream_.reset();
        DeleteFileNoThrow(name);
        throw;
    }
}

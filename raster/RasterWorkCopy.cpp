// The work copy: a raster that may be changed and is held in blocks works on
// a temporary uncompressed BMP "Rstr<n>.bmp" in the temporary directory,
// opened read-write. Changed blocks are written back into it; Reset deletes
// it. Like every temporary file of the program it is held locked while in
// use (platform/TempFile.h), so that a later run can remove the work copies
// of a run that was killed.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"

#include <cerrno>
#include <chrono>
#include <random>

namespace {

constexpr int32_t kWorkNumbers = 9999;  // Rstr0 .. Rstr9998

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string TRaster::MakeWorkFileName(int32_t number) { return "Rstr" + std::to_string(number) + ".bmp"; }

bool TRaster::IsWorkFileName(const std::string& name) {
    return name.size() > 8 && name.compare(0, 4, "Rstr") == 0 && name.compare(name.size() - 4, 4, ".bmp") == 0 &&
           AllDigits(name.substr(4, name.size() - 8));
}

int TRaster::RemoveStaleWorkCopies() {
    return RemoveStaleFiles(TempDirectory(), [](const std::string& name) { return IsWorkFileName(name); });
}

TTempFile TRaster::NewWorkFile() {
    const std::string dir = TempDirectory();
    if (!DirectoryExists(dir)) RaiseErrorFmt(MessageText(msgDirectoryNotFoundFmt), {dir});
    // A number from the clock, so that two programs starting at once try
    // different names; a name that is taken passes on to the next number.
    std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    const int32_t first = std::uniform_int_distribution<int32_t>(0, kWorkNumbers - 1)(generator);
    TTempFile file;
    for (int32_t i = 0; i < kWorkNumbers; ++i) {
        const std::string name = dir + MakeWorkFileName((first + i) % kWorkNumbers);
        if (file.Create(name)) return file;
        if (errno != EEXIST) RaiseError(MessageText(msgTempWriteError));
    }
    RaiseErrorFmt(MessageText(msgTempFileExistsFmt), {dir + MakeWorkFileName(first)});
}

void TRaster::MakeWorkCopy() {
    RefuseChangeWhileLoading();
    if (wholeImage_ || workCopy_) return;  // changed in memory only, or a copy already
    if (fileType_ == ftTiff && tiff_) {
        CopyBlockTiffToWorkFile();
        return;
    }
    TTempFile file = NewWorkFile();
    WriteBmpFile(file.Name());  // removes its partial file on failure
    Close();
    AdoptWorkFile(std::move(file));
}

void TRaster::AdoptWorkFile(TTempFile file) {
    try {
        OpenBmp(file.Name(), true);
    } catch (...) {
        bmpStream_.reset();
        throw;  // the file goes with `file`
    }
    workFileName_ = file.Name();
    workFile_ = std::move(file);
    workCopy_ = true;
}

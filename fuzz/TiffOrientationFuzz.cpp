// The reader of the orientation block inside TIFF files: the defensive IFD0
// reader (core/TiffDirectory.h) over the input in memory, and
// ReadTiffOrientation on the same bytes as a file.
#include "fuzz/FuzzSupport.h"

#include "core/Exception.h"
#include "core/TiffDirectory.h"
#include "core/TiffOrientationBlock.h"

#include <sstream>

namespace {

void ReadDirectory(const std::string& bytes) {
    std::istringstream in(bytes);
    TFileBytes file(in);
    FuzzCheck(file.Size() == bytes.size());
    const std::optional<TIfd0> ifd = ReadIfd0(file);
    if (!ifd) return;
    FuzzCheck(file.Contains(ifd->Offset, ifd->ByteSize));
    for (const TIfdEntry& e : ifd->Entries) {
        ifd->ValueField(e);
        ifd->InlineValue(e);
    }
    FirstTileOffset(file, *ifd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadDirectory(bytes);

    std::istringstream in(bytes);
    const int32_t base = FindTiffPrivateBlock(in);
    FuzzCheck(base >= 0 && static_cast<uint64_t>(base) < size + 1);

    TOrientation t{};
    TPointsArray points;
    try {
        const bool found = ReadTiffOrientation(fuzz::WriteScratch(data, size, ".tif"), t, points);
        FuzzCheck(points.size() <= static_cast<size_t>(kTiffMaxPoints));
        FuzzCheck(found || points.empty());
    } catch (const Exception&) {
    }
    return 0;
}

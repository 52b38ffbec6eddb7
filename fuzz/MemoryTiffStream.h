#pragma once
// Fuzz input as the stream libtiff reads through the program's binding
// (raster/TiffFile.h), over the program's own memory stream.
#include "raster/Stream.h"
#include "raster/TiffFile.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

class TMemoryTiffStream : public ITiffStream {
public:
    TMemoryTiffStream(const uint8_t* data, size_t size) : stream_(data, static_cast<int64_t>(size)) {}
    int64_t Read(void* buffer, int64_t count) override { return stream_.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override { return stream_.Write(buffer, count); }
    int64_t Seek(int64_t offset, int origin) override {
        const TSeekOrigin from = origin == 1 ? TSeekOrigin::soCurrent
                                 : origin == 2 ? TSeekOrigin::soEnd
                                               : TSeekOrigin::soBeginning;
        return stream_.Seek(offset, from);
    }
    int64_t Size() override { return stream_.Size(); }

private:
    TGlobalMemoryStream stream_;
};

}  // namespace fuzz

#pragma once
// One of the program's streams, owned, as the stream libtiff reads through
// the binding (raster/tiff/TiffFile.h): a file for the raster, memory for tests
// and fuzzing.
#include "raster/Stream.h"
#include "raster/tiff/TiffFile.h"

#include <utility>

template <class TOwnedStream>
class TTiffStreamOver : public ITiffStream {
public:
    template <class... TArgs>
    explicit TTiffStreamOver(TArgs&&... args) : stream_(std::forward<TArgs>(args)...) {}

    int64_t Read(void* buffer, int64_t count) override { return stream_.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override { return stream_.Write(buffer, count); }
    int64_t Seek(int64_t offset, int origin) override {
        const TSeekOrigin from = origin == 1   ? TSeekOrigin::soCurrent
                                 : origin == 2 ? TSeekOrigin::soEnd
                                               : TSeekOrigin::soBeginning;
        return stream_.Seek(offset, from);
    }
    int64_t Size() override { return stream_.Size(); }

private:
    TOwnedStream stream_;
};

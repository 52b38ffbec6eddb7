#include "raster/MappedRows.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TMappedRows::TMappedRows(const std::string& fileName, int64_t dataOffset, int32_t stride, int64_t rowBytes,
                         int32_t height)
    : dataOffset_(dataOffset), stride_(stride), rowBytes_(rowBytes), height_(height) {
    const int fd = TryOpenRegularFile(fileName, O_RDONLY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            map_ = static_cast<uint8_t*>(p);
            size_ = st.st_size;
            guard_ = std::make_unique<TMapGuard>(map_, size_);
        }
    }
    ::close(fd);
}

TMappedRows::~TMappedRows() {
    guard_.reset();  // before the range may be mapped again by others
    if (map_) ::munmap(map_, static_cast<size_t>(size_));
}

const uint8_t* TMappedRows::Row(int32_t y) const {
    const int64_t offset = dataOffset_ + int64_t{height_ - 1 - y} * stride_;
    // A file shorter than its header claims is read (and refused) by the caller.
    if (!map_ || y < 0 || y >= height_ || offset < 0 || offset + rowBytes_ > size_) return nullptr;
    return map_ + offset;
}

// The bytes of rows top..bottom (the file holds the bottom row first), with
// the start rounded to a page boundary down (`outward`) or up, the end
// likewise up or down.
bool TMappedRows::PagesOf(int32_t top, int32_t bottom, bool outward, int64_t& from, int64_t& to) const {
    top = std::max(top, 0);
    bottom = std::min(bottom, height_ - 1);
    if (!map_ || top > bottom) return false;
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t start = dataOffset_ + int64_t{height_ - 1 - bottom} * stride_;
    const int64_t end = std::min(size_, dataOffset_ + int64_t{height_ - top} * stride_);
    from = outward ? start / page * page : (start + page - 1) / page * page;
    to = outward ? std::min(size_, (end + page - 1) / page * page) : end / page * page;
    return to > from;
}

void TMappedRows::Prepare(int32_t top, int32_t bottom) {
#ifdef MADV_POPULATE_READ
    int64_t from = 0, to = 0;
    if (PagesOf(top, bottom, true, from, to))
        ::madvise(map_ + from, static_cast<size_t>(to - from), MADV_POPULATE_READ);
#else
    (void)top, (void)bottom;
#endif
}

void TMappedRows::Release(int32_t top, int32_t bottom) {
    int64_t from = 0, to = 0;
    if (PagesOf(top, bottom, false, from, to)) ::madvise(map_ + from, static_cast<size_t>(to - from), MADV_DONTNEED);
}

void TMappedRows::GiveBack(int64_t from, int64_t to) {
    to = std::min(to, size_);
    if (map_ && from >= 0 && to > from) ::madvise(map_ + from, static_cast<size_t>(to - from), MADV_DONTNEED);
}

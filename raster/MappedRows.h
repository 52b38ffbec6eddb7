#pragma once
// The pixel rows of an uncompressed bottom-up BMP file, mapped read-only,
// so that rows are read straight out of the page cache without a system
// call or a copy per row (SaveTiff's bands). The map is guarded
// (MapGuard.h): when another program cuts the file short meanwhile, the
// rows lost read as zeros and Failed() becomes true, for the reader to
// raise its read error. Release gives the pages of rows no longer needed
// back, so that the resident part of the file stays about as large as what
// the reader works on. When the file cannot be mapped, Row answers null and
// the caller reads the file instead.
#include "raster/MapGuard.h"

#include <cstdint>
#include <memory>
#include <string>

class TMappedRows {
public:
    // The file `fileName` whose bottom row starts at `dataOffset`, rows of
    // `rowBytes` bytes used out of every `stride`, `height` rows.
    TMappedRows(const std::string& fileName, int64_t dataOffset, int32_t stride, int64_t rowBytes, int32_t height);
    ~TMappedRows();
    TMappedRows(const TMappedRows&) = delete;
    TMappedRows& operator=(const TMappedRows&) = delete;

    // Row y (0 the top row), or null when it is not mapped.
    const uint8_t* Row(int32_t y) const;
    // A page of the file could not be read: rows read since may hold zeros.
    bool Failed() const { return guard_ && guard_->Failed(); }
    // Rows top..bottom are read next: their pages are mapped in one go
    // rather than fault by fault (where the system offers it).
    void Prepare(int32_t top, int32_t bottom);
    // Rows top..bottom will not be read again soon: their pages go back
    // (those wholly inside the rows). Reading them later still works.
    void Release(int32_t top, int32_t bottom);

    // The whole file as mapped (null when it is not), and its size.
    const uint8_t* Data() const { return map_; }
    int64_t Size() const { return size_; }
    // The file's bytes From..To (exclusive; From on a page boundary) will
    // not be read again soon: their pages go back. Reading them later still
    // works.
    void GiveBack(int64_t from, int64_t to);

private:
    bool PagesOf(int32_t top, int32_t bottom, bool outward, int64_t& from, int64_t& to) const;

    int64_t dataOffset_;
    int32_t stride_;
    int64_t rowBytes_;
    int32_t height_;
    uint8_t* map_ = nullptr;
    int64_t size_ = 0;
    std::unique_ptr<TMapGuard> guard_;
};

#include "raster/tiff/reader/TiffIfd.h"

#include "core/Numbers.h"

namespace {

constexpr int64_t kEntrySize = 12;

// Bytes of one value of the types a tag array may have; 0 for the others.
int64_t ElementSize(uint16_t type) {
    switch (type) {
        case kTiffByte: case kTiffAscii: case kTiffSByte: return 1;
        case kTiffShort: case kTiffSShort: return 2;
        case kTiffLong: case kTiffSLong: return 4;
        default: return 0;
    }
}

// Single values are taken from the integer types, signed ones included:
// some writers store layout tags as SSHORT or SLONG, and ignoring them would
// decode, say, LZW data as raw pixels without a word.
bool IsInteger(uint16_t type) { return type != kTiffAscii && ElementSize(type) != 0; }

}  // namespace

std::vector<TTiffIfdEntry> ReadIfdEntries(TTiffSource& source, int64_t offset) {
    uint8_t countBytes[2];
    source.ReadAt(offset, countBytes, 2);
    const uint16_t count = source.U16(countBytes);
    const std::vector<uint8_t> raw = source.ReadAt(offset + 2, count * kEntrySize);
    std::vector<TTiffIfdEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + i * kEntrySize;
        TTiffIfdEntry& e = entries[i];
        e.Tag = source.U16(p);
        e.Type = source.U16(p + 2);
        e.Count = source.U32(p + 4);
        for (int b = 0; b < 4; ++b) e.Value[b] = p[8 + b];
    }
    return entries;
}

const TTiffIfdEntry* TTiffTags::Find(uint16_t tag) const {
    for (const TTiffIfdEntry& e : entries_)
        if (e.Tag == tag) return &e;
    return nullptr;
}

uint32_t TTiffTags::Value(uint16_t tag, uint32_t absent) const {
    const TTiffIfdEntry* e = Find(tag);
    if (!e || e->Count == 0 || !IsInteger(e->Type)) return absent;
    // A value shorter than the field stands at its start, in the file's order.
    // Signed values keep their bits: a negative one is refused later as an
    // impossible size, compression or layout.
    switch (ElementSize(e->Type)) {
        case 1: return e->Value[0];
        case 2: return source_.U16(e->Value.data());
        default: return source_.U32(e->Value.data());
    }
}

TCardinalArray TTiffTags::Array(uint16_t tag) const {
    const TTiffIfdEntry* e = Find(tag);
    const int64_t size = e ? ElementSize(e->Type) : 0;
    if (!e || e->Count == 0 || size == 0) return {};
    const int64_t bytes = size * e->Count;
    std::vector<uint8_t> data;
    if (bytes <= 4) data.assign(e->Value.begin(), e->Value.begin() + bytes);
    else data = source_.ReadAt(source_.U32(e->Value.data()), bytes);
    TCardinalArray values(e->Count);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t* p = data.data() + i * size;
        values[i] = size == 1 ? *p : size == 2 ? source_.U16(p) : source_.U32(p);
    }
    return values;
}

int64_t TTiffTags::Rational(uint16_t tag) const {
    const TTiffIfdEntry* e = Find(tag);
    if (!e || e->Count == 0 || e->Type != kTiffRational) return 0;
    uint8_t bytes[8];
    source_.ReadAt(source_.U32(e->Value.data()), bytes, 8);
    const uint32_t numerator = source_.U32(bytes);
    const uint32_t denominator = source_.U32(bytes + 4);
    if (denominator == 0) RaiseTiffCorrupted();
    return RoundToInt64(static_cast<long double>(numerator) / denominator);
}

#pragma once
// The DMF writer's staging area: records are assembled here, their leading
// length fields filled in once the record is complete, and the finished
// bytes then handed to the output in one piece (the output may be a deflate
// stream, which cannot seek back).
//
// Integers are 32-bit little-endian; Extended values take their 10-byte x87
// layout (core/ExtendedBytes.h); texts go out in Windows-1251.
#include "core/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TDmfBuffer {
public:
    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    void WriteSingle(float value);  // 4-byte IEEE single
    void WriteExtended(Extended value);
    void WriteBytes(const void* data, size_t size);
    void WriteZeros(size_t count);

    // One length byte and at most 255 bytes of text: a longer text is cut,
    // so that the length byte always counts the bytes that follow it.
    void WriteShortText(std::string_view utf8);
    // Length byte n = min(length, 255); when n is 255 the full length
    // follows as an integer; then the bytes.
    void WriteLongText(std::string_view utf8);

    // Reserves a 4-byte length field and returns its position; EndLength
    // fills it with the number of bytes written after it.
    size_t BeginLength();
    void EndLength(size_t fieldPos);

    size_t Size() const { return data_.size(); }
    const uint8_t* Data() const { return data_.data(); }
    void Clear() { data_.clear(); }

private:
    void PatchInt(size_t pos, int32_t value);

    std::vector<uint8_t> data_;
};

// Text as the file stores it: Windows-1251 bytes of a UTF-8 string.
std::string DmfText(std::string_view utf8);

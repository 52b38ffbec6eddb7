/*
 * Builds DMF bytes in a growing vector. Integers are little-endian, singles keep their exact bit
 * pattern, and Extended values use EncodeExtended. Texts are converted to Windows-1251 and given a
 * length prefix. A length field is reserved with a zero and patched once its record is complete.
 */
#include "Service/VectorMap/DmfWriterBuffer.h"

#include "core/Exception.h"
#include "core/ExtendedBytes.h"
#include "platform/Cp1251.h"

#include <bit>
#include <limits>

namespace {

constexpr size_t kShortTextMax = 255;

}  // namespace

std::string DmfText(std::string_view utf8) { return Utf8ToCp1251(utf8); }

void TDmfBuffer::WriteByte(uint8_t value) { data_.push_back(value); }

void TDmfBuffer::WriteInt(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    // 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) data_.push_back(static_cast<uint8_t>(u >> shift));
}

void TDmfBuffer::WriteSingle(float value) {
    static_assert(std::numeric_limits<float>::is_iec559);
    // bit_cast keeps the IEEE pattern: 1.0f is 0x3F800000, written as 00 00 80 3F.
    WriteInt(static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
}

void TDmfBuffer::WriteExtended(Extended value) {
    const TExtendedBytes bytes = EncodeExtended(value);
    WriteBytes(bytes.data(), bytes.size());
}

void TDmfBuffer::WriteBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), p, p + size);
}

void TDmfBuffer::WriteZeros(size_t count) { data_.insert(data_.end(), count, 0); }

void TDmfBuffer::WriteShortText(std::string_view utf8) {
    std::string text = DmfText(utf8);
    // The cut happens after conversion, so the 255 limit counts Windows-1251 bytes, not UTF-8
    // ones.
    if (text.size() > kShortTextMax) text.resize(kShortTextMax);
    WriteByte(static_cast<uint8_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

void TDmfBuffer::WriteLongText(std::string_view utf8) {
    const std::string text = DmfText(utf8);
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("text too long for its length field");
    // Exactly 255 bytes already takes the long form (byte 255, then the integer 255); 254 bytes
    // need only the byte.
    if (text.size() < kShortTextMax) {
        WriteByte(static_cast<uint8_t>(text.size()));
    } else {
        WriteByte(static_cast<uint8_t>(kShortTextMax));
        WriteInt(static_cast<int32_t>(text.size()));
    }
    WriteBytes(text.data(), text.size());
}

size_t TDmfBuffer::BeginLength() {
    const size_t pos = data_.size();
    WriteInt(0);
    return pos;
}

void TDmfBuffer::EndLength(size_t fieldPos) {
    // The four bytes of the field itself are left out: a field at 10 with 30 bytes in the buffer
    // gives 16. fieldPos must come from BeginLength on this buffer with no Clear in between.
    const size_t length = data_.size() - fieldPos - 4;
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw Exception("record too long for its length field");
    PatchInt(fieldPos, static_cast<int32_t>(length));
}

void TDmfBuffer::PatchInt(size_t pos, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) data_[pos + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
}

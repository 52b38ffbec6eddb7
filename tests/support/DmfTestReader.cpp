/*
 * Parses a DMF file's bytes into the plain structs of the header and checks the layout strictly as
 * it goes. ReadDmf validates the 32-byte header and inflates a compressed body. A Cursor then
 * walks the body in a fixed order: map record, layers, parameters, symbols, an extra block for
 * version 1.15 only, then ObjectCount object records. Nested length fields go through Cursor::Open
 * and Close, which narrow the readable end and require that every counted byte is used. Any
 * mismatch throws std::runtime_error through Fail, naming the offset in the body.
 */
#include "tests/support/DmfTestReader.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

namespace dmftest {

namespace {

// Offsets count from the start of the body, inflated when compressed, not from the file, which has
// the 32 header bytes before it.
[[noreturn]] void Fail(const std::string& what, size_t offset) {
    throw std::runtime_error("DMF body offset " + std::to_string(offset) + ": " + what);
}

// Reads the body front to back; every read is checked against the end of
// the record being read (or of the body).
class Cursor {
public:
    // The cursor keeps a reference, so the string must outlive it.
    explicit Cursor(const std::string& data) : data_(data), end_(data.size()) {}

    size_t Pos() const { return pos_; }
    size_t End() const { return end_; }
    // Counts only up to the current end, which Open may have narrowed below the body's size.
    size_t Left() const { return end_ - pos_; }

    uint8_t Byte() {
        Need(1);
        return static_cast<uint8_t>(data_[pos_++]);
    }
    // Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF gives -1 after the cast.
    int32_t Int() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    long double Extended() {
        Need(10);
        const long double v = DecodeExtended10(reinterpret_cast<const uint8_t*>(data_.data() + pos_));
        pos_ += 10;
        return v;
    }
    std::string Bytes(size_t n) {
        Need(n);
        std::string s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    std::string ShortText() { return Bytes(Byte()); }
    // A length byte of 255 is an escape followed by a 4-byte full length, which must be at least
    // 255; lengths 0..254 fit in the byte alone. The check also rejects a negative full length.
    std::string LongText() {
        size_t n = Byte();
        if (n == 255) {
            const int32_t full = Int();
            if (full < 255) Fail("long text with a full length below 255", pos_);
            n = static_cast<size_t>(full);
        }
        return Bytes(n);
    }
    // The reported offset is the position after the whole run, since Bytes has already advanced.
    void Zeros(size_t n, const char* what) {
        for (char c : Bytes(n))
            if (c != 0) Fail(std::string(what) + " not zero", pos_);
    }
    void Expect(int32_t value, const char* what) {
        const size_t at = pos_;
        const int32_t v = Int();
        if (v != value) Fail(std::string(what) + " is " + std::to_string(v) + ", expected " + std::to_string(value), at);
    }

    // Reads a length field and narrows the cursor to the bytes it counts;
    // Close checks that exactly those bytes were used.
    size_t Open(const char* what) {
        // Returns the enclosing end for Close, so calls nest like a stack and must close in
        // reverse order. The length must fit inside the current bounds, so an inner record never
        // reaches past its parent.
        const size_t at = pos_;
        const int32_t n = Int();
        if (n < 0 || static_cast<size_t>(n) > Left()) Fail(std::string(what) + " length out of range", at);
        const size_t outer = end_;
        end_ = pos_ + static_cast<size_t>(n);
        return outer;
    }
    void Close(size_t outer, const char* what) {
        // Only a short read can fail here; Need stops any read past end_.
        if (pos_ != end_) Fail(std::string(what) + ": " + std::to_string(end_ - pos_) + " bytes not used", pos_);
        end_ = outer;
    }

private:
    // Every read passes through here, and comparing n with Left() avoids any subtraction that
    // could wrap.
    void Need(size_t n) const {
        if (n > Left()) Fail("read of " + std::to_string(n) + " bytes past the end", pos_);
    }

    const std::string& data_;
    size_t end_;
    size_t pos_ = 0;
};

// Three 10-byte values, 30 bytes in all; Code stays 0.
Point ReadCorner(Cursor& c) {
    Point p;
    p.X = c.Extended();
    p.Y = c.Extended();
    p.Z = c.Extended();
    return p;
}

// The size field must be 910, and the fields fill it exactly: 10 (scale) + 4 (count) + 8 zeros + 4
// corners × 30 + 768 zeros = 910. The check at the end confirms that sum.
void ReadMapRecord(Cursor& c, File& f) {
    c.Expect(910, "map record size");
    const size_t start = c.Pos();
    f.Scale = c.Extended();
    f.ObjectCount = c.Int();
    c.Zeros(8, "map record bytes 14..21");
    for (Point& p : f.Corners) p = ReadCorner(c);
    c.Zeros(768, "map record tail");
    if (c.Pos() - start != 910) Fail("map record size", start);
}

// The common part of layer and parameter records.
void ReadItemRecord(Cursor& c, Layer& l, uint8_t& fifthByte) {
    l.Options = c.Byte();
    fifthByte = c.Byte();
    l.Kind = c.Byte();
    l.SubKind = c.Byte();
    l.ID = c.Int();
    l.RangeLow = c.Int();
    l.RangeHigh = c.Int();
    l.LineColor = c.Int();
    l.LineWidth = c.Int();
    l.FillColor = c.Int();
    l.FontColor = c.Int();
    l.FontSize = c.Int();
    l.LineStyle = c.Byte();
    l.FillStyle = c.Byte();
    l.FontStyle = c.Byte();
    l.Name = c.ShortText();
    l.FontName = c.ShortText();
    const size_t outer = c.Open("picture");
    l.Picture = c.Bytes(c.Left());
    c.Close(outer, "picture");
    const int32_t bits = c.Int();
    if (bits < 0) Fail("negative bit set size", c.Pos());
    for (char b : c.Bytes(static_cast<size_t>(bits))) l.ParamBits.push_back(static_cast<uint8_t>(b));
    // The last byte must be nonzero, so bytes 01 00 are rejected and the count ends at the byte
    // holding the highest set bit.
    if (bits > 0 && l.ParamBits.back() == 0) Fail("bit set longer than its highest bit", c.Pos());
    l.Symbol = c.Int();
    l.Note = c.LongText();
    c.Expect(0, "record field after the long text");
    l.WidthTenths = c.Int();
    l.FontSizeTenths = c.Int();
}

// The 21-byte head of the layers and parameters sections; returns the
// count field.
int32_t ReadSectionHead(Cursor& c, int32_t kind, uint8_t mark) {
    // The size 13 covers the count, kind, mark and colour (4 + 4 + 1 + 4).
    c.Expect(13, "section head size");
    const int32_t count = c.Int();
    c.Expect(kind, "section kind");
    if (c.Byte() != mark) Fail("section mark", c.Pos() - 1);
    c.Expect(0xFFFFFF, "section head colour");
    return count;
}

// A layers or parameters section: its head, then records up to its end;
// `check` validates one record. The head's count field is the number of
// records minus `countBias`.
template <typename TItem, typename TCheck>
int32_t ReadItemSection(Cursor& c, std::vector<TItem>& items, int32_t kind, uint8_t mark, int32_t countBias,
                        TCheck check) {
    // No record count is read up front: records continue until the section's bytes run out. The
    // head's count is checked afterwards; with countBias 4 and six records, the count field must
    // read 2.
    const size_t outer = c.Open("section");
    const int32_t count = ReadSectionHead(c, kind, mark);
    while (c.Left() > 0) {
        const size_t rec = c.Open("record");
        TItem item;
        uint8_t fifth = 0;
        ReadItemRecord(c, item, fifth);
        // The check gets the position after the record's last field, to use as the failure offset.
        check(item, fifth, c.Pos());
        c.Close(rec, "record");
        items.push_back(item);
    }
    c.Close(outer, "section");
    if (count != static_cast<int32_t>(items.size()) - countBias) Fail("section count field", c.Pos());
    return count;
}

void ReadLayers(Cursor& c, File& f) {
    // Layers have kind 1, mark 0xFC and bias 4.
    f.LayerHeadCount = ReadItemSection(c, f.Layers, 1, 0xFC, 4, [](Layer&, uint8_t fifth, size_t at) {
        if (fifth != 0) Fail("layer byte 5 not zero", at);
    });
}

// Offsets 4..5 of a parameter are zero, 6 the kind, 7 DataType + 1: read
// through the layer layout and sorted out here.
void ReadParams(Cursor& c, File& f) {
    // The lambda takes Param& while ReadItemRecord fills it as a Layer, which works because Param
    // derives from Layer.
    f.ParamHeadCount = ReadItemSection(c, f.Params, 2, 0xF5, 11, [](Param& p, uint8_t fifth, size_t at) {
        if (p.Options != 0 || fifth != 0) Fail("parameter bytes 4..5 not zero", at);
        if (!p.ParamBits.empty()) Fail("parameter with a bit set", at);
        p.DataTypePlus1 = p.SubKind;
    });
}

// After the section length come a count and that many length-prefixed symbols. Each symbol has a
// 24 size field, five ints and then exactly 32 bytes per element, each element starting with one
// of P, C, R or M. SymbolSection keeps the raw bytes after the count: start + 4 skips the count
// field.
void ReadSymbols(Cursor& c, File& f) {
    const size_t outer = c.Open("symbols section");
    const size_t start = c.Pos();
    f.SymbolCount = c.Int();
    for (int32_t i = 0; i < f.SymbolCount; ++i) {
        const size_t sym = c.Open("symbol");
        c.Expect(24, "symbol record size");
        c.Int();  // ID
        const int32_t elements = c.Int();
        c.Int();
        c.Int();
        c.Int();
        if (elements < 0 || static_cast<size_t>(elements) * 32 != c.Left()) Fail("symbol elements", c.Pos());
        for (int32_t e = 0; e < elements; ++e) {
            const char kind = static_cast<char>(c.Byte());
            if (std::string("PCRM").find(kind) == std::string::npos) Fail("element kind", c.Pos() - 1);
            c.Bytes(31);
        }
        c.Close(sym, "symbol");
    }
    c.Close(outer, "symbols section");
    f.SymbolSection = f.Body.substr(start + 4, c.Pos() - start - 4);
}

// 0x01 number 0x03 text, then fields of 0x05 + tag + values, then 0x02.
std::vector<Label> ParseLabels(const std::string& text, size_t from, size_t offset) {
    // For example, 01 "3" 03 "abc" 05 "X12" 02 gives ParamNumber 3, Text "abc" and one field ('X',
    // "12").
    std::vector<Label> labels;
    size_t i = from;
    while (i < text.size()) {
        if (text[i] != '\x01') Fail("label does not begin with 0x01", offset + i);
        const size_t sep = text.find('\x03', i);
        const size_t end = text.find('\x02', i);
        // Also rejects a 0x02 that comes before the 0x03.
        if (sep == std::string::npos || end == std::string::npos || end < sep) Fail("label fields", offset + i);
        Label l;
        l.ParamNumber = std::stoi(text.substr(i + 1, sep - i - 1));
        const size_t fields = text.find('\x05', sep);
        const size_t textEnd = fields == std::string::npos || fields > end ? end : fields;
        l.Text = text.substr(sep + 1, textEnd - sep - 1);
        for (size_t f = textEnd; f < end;) {
            // Clamping to end makes the last field stop at the 0x02. A distance below 2 means the
            // field has no tag byte.
            const size_t next = std::min(text.find('\x05', f + 1), end);
            if (next - f < 2) Fail("empty label field", offset + f);
            l.Fields.emplace_back(text[f + 1], text.substr(f + 2, next - f - 2));
            f = next;
        }
        // Catches control bytes that the scan let through, such as a second 0x03 after the first
        // one.
        for (char ch : l.Text)
            if (ch >= 1 && ch <= 5) Fail("control byte inside a label text", offset + i);
        labels.push_back(l);
        // Whatever follows a label must start the next label, so labels run back to back to the
        // end of the text.
        i = end + 1;
    }
    return labels;
}

Object ReadObject(Cursor& c) {
    // Each object record holds a fixed part (44 after its size field), a text block, 34-byte
    // points and an optional attachment filling the rest of the record.
    const size_t outer = c.Open("object record");
    Object o;
    c.Zeros(2, "object bytes 4..5");
    c.Expect(44, "object fixed part size");
    o.PointCount = c.Int();
    o.LayerID = c.Int();
    c.Expect(0, "object bytes 18..21");
    o.LayerNumber = c.Int();
    o.ID = c.Int();
    c.Zeros(8, "object bytes 30..37");
    o.FactorBits = static_cast<uint32_t>(c.Int());
    c.Zeros(8, "object bytes 42..49");
    o.ObjectAttr = c.Int();
    const size_t textOuter = c.Open("object text");
    const size_t textAt = c.Pos();
    o.Text = c.Bytes(c.Left());
    c.Close(textOuter, "object text");
    const size_t firstLabel = o.Text.find('\x01');
    o.TableText = o.Text.substr(0, firstLabel == std::string::npos ? o.Text.size() : firstLabel);
    // textAt turns positions within the text into body offsets for the errors.
    if (firstLabel != std::string::npos) o.Labels = ParseLabels(o.Text, firstLabel, textAt);
    // Checked before the loop so that a huge count fails at once: 3 points need 102 bytes. Using >
    // lets an attachment follow the points.
    if (o.PointCount < 0 || static_cast<size_t>(o.PointCount) * 34 > c.Left()) Fail("point count", c.Pos());
    for (int32_t i = 0; i < o.PointCount; ++i) {
        Point p;
        p.Code = c.Int();
        p.X = c.Extended();
        p.Y = c.Extended();
        p.Z = c.Extended();
        o.Points.push_back(p);
    }
    // Any bytes left after the points form the attachment: a kind of 0 or 1, then a
    // length-prefixed block.
    if (c.Left() > 0) {
        o.HasAttachment = true;
        o.AttachmentKind = c.Int();
        if (o.AttachmentKind != 0 && o.AttachmentKind != 1) Fail("attachment kind", c.Pos() - 4);
        const size_t att = c.Open("attachment");
        o.Attachment = c.Bytes(c.Left());
        c.Close(att, "attachment");
    }
    c.Close(outer, "object record");
    return o;
}

}  // namespace

// Bytes 0..7 hold the mantissa with an explicit integer bit at bit 63; bytes 8..9 hold the sign
// and a 15-bit exponent biased by 16383. For example, 1.0 has mantissa 2^63 and exponent 16383,
// giving 2^63 × 2^-63 = 1. With exponent 0x7FFF, the shift drops bit 63, so only the fraction
// decides between infinity and NaN.
long double DecodeExtended10(const uint8_t* b) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | b[i];
    const int signExp = b[8] | (b[9] << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = signExp & 0x7FFF;
    long double v;
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? INFINITY : NAN;
    else  // a denormal (exponent 0) counts with the exponent 1
        v = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -v : v;
}

// The whole input is given at once, and the output is drained in 16 KiB chunks while inflate
// returns Z_OK. Z_BUF_ERROR with no input left means the stream was cut short. Success needs the
// stream's end with no bytes after it. inflateEnd runs before the throw.
std::string Inflate(const std::string& zlibStream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibStream.data()));
    z.avail_in = static_cast<uInt>(zlibStream.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) throw std::runtime_error("the body is not exactly one zlib stream");
    return out;
}

File ReadDmf(const std::string& bytes) {
    File f;
    // The header is a fixed 23-byte prefix, a version of 1.10 or 1.15, a space, 'C' or a space at
    // offset 28, two spaces and 0x1A.
    if (bytes.size() < 32) throw std::runtime_error("shorter than the header");
    f.Header = bytes.substr(0, 32);
    const std::string version = f.Header.substr(23, 4);
    if (f.Header.substr(0, 23) != "DMF Brindlemox Version " || (version != "1.10" && version != "1.15") ||
        f.Header[27] != ' ' || f.Header[29] != ' ' || f.Header[30] != ' ' || f.Header[31] != '\x1A' ||
        (f.Header[28] != ' ' && f.Header[28] != 'C'))
        throw std::runtime_error("bad header");
    f.Compressed = f.Header[28] == 'C';
    f.Body = f.Compressed ? Inflate(bytes.substr(32)) : bytes.substr(32);
    Cursor c(f.Body);
    ReadMapRecord(c, f);
    ReadLayers(c, f);
    ReadParams(c, f);
    ReadSymbols(c, f);
    if (version == "1.15") {
        const size_t outer = c.Open("extra block");
        f.Extra = c.Bytes(c.Left());
        c.Close(outer, "extra block");
    }
    // The object count comes from the map record, and any bytes after the last object fail.
    for (int32_t i = 0; i < f.ObjectCount; ++i) f.Objects.push_back(ReadObject(c));
    if (c.Left() != 0) Fail("bytes after the last object", c.Pos());
    return f;
}

File ReadDmfFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + fileName);
    // The whole file is read in binary mode so that no byte is translated.
    return ReadDmf(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace dmftest

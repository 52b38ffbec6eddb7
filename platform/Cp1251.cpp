#include "platform/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <stdexcept>

namespace {

// The length of the well-formed UTF-8 sequence at the start of S (no
// overlong form, no surrogate, nothing beyond U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view s) {
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (len == 0 || s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    }
    return len;
}

// One converter per direction, opened on first use. iconv keeps shift state
// only for stateful encodings; both of ours are stateless, so reuse is safe.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts, replacing every input sequence that cannot be converted by
    // `replacement` and skipping it (SkipSequence).
    std::string Convert(std::string_view in, char replacement) {
        std::lock_guard<std::mutex> lock(mutex_);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: an unconvertible or incomplete sequence.
            out.push_back(replacement);
            SkipSequence(src, srcLeft);
        }
        return out;
    }

private:
    // Skips one UTF-8 character (a whole character Windows-1251 lacks), or
    // one byte where no well-formed UTF-8 sequence starts (the byte 0x98 of
    // Windows-1251 text).
    static void SkipSequence(char*& src, size_t& left) {
        const size_t len = std::max<size_t>(Utf8SequenceLength(std::string_view(src, left)), 1);
        src += len;
        left -= len;
    }

    iconv_t cd_;
    std::mutex mutex_;
};

Converter& ToCp1251() {
    static Converter c("CP1251", "UTF-8");
    return c;
}

Converter& FromCp1251() {
    static Converter c("UTF-8", "CP1251");
    return c;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) { ++i; continue; }
        const size_t len = Utf8SequenceLength(s.substr(i));
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view text, char replacement) {
    if (IsAscii(text)) return std::string(text);
    // ASCII is the same in both code pages; each run of other bytes is
    // converted as UTF-8 when it is UTF-8, and is else taken for
    // Windows-1251 bytes already (a name from an old disk) and kept.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
        if (end == i) {
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
            out.append(text.substr(i, end - i));
        } else {
            const std::string_view run = text.substr(i, end - i);
            out += IsUtf8(run) ? ToCp1251().Convert(run, replacement) : std::string(run);
        }
        i = end;
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    if (IsAscii(cp1251)) return std::string(cp1251);
    return FromCp1251().Convert(cp1251, '?');
}

std::string Cp1251RunsToUtf8(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        const bool ascii = static_cast<unsigned char>(text[i]) < 0x80;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) < 0x80) == ascii) ++end;
        const std::string_view run = text.substr(i, end - i);
        out += ascii || IsUtf8(run) ? std::string(run) : Cp1251ToUtf8(run);
        i = end;
    }
    return out;
}

char Cp1251Upper(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0) return static_cast<char>(u - 32);  // а..я -> А..Я
    if (u == 0xB8) return static_cast<char>(0xA8);    // ё -> Ё
    if (u == 0xA2) return static_cast<char>(0xA1);    // ў -> Ў
    if (u == 0xB3) return static_cast<char>(0xB2);    // і -> І
    if (u == 0xBA) return static_cast<char>(0xAA);    // є -> Є
    if (u == 0xBF) return static_cast<char>(0xAF);    // ї -> Ї
    if (u == 0xB4) return static_cast<char>(0xA5);    // ґ -> Ґ
    return c;
}

char Cp1251Lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDF) return static_cast<char>(u + 32);
    if (u == 0xA8) return static_cast<char>(0xB8);
    if (u == 0xA1) return static_cast<char>(0xA2);
    if (u == 0xB2) return static_cast<char>(0xB3);
    if (u == 0xAA) return static_cast<char>(0xBA);
    if (u == 0xAF) return static_cast<char>(0xBF);
    if (u == 0xA5) return static_cast<char>(0xB4);
    return c;
}

std::string Cp1251UpperString(std::string_view cp1251) {
    std::string s(cp1251);
    for (char& c : s) c = Cp1251Upper(c);
    return s;
}

std::string Cp1251LowerString(std::string_view cp1251) {
    std::string s(cp1251);
    for (char& c : s) c = Cp1251Lower(c);
    return s;
}

bool SameTextCI(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
        return true;
    }
    return Cp1251LowerString(Utf8ToCp1251(a)) == Cp1251LowerString(Utf8ToCp1251(b));
}

#include "platform/Cp1251.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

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

// The code point of a well-formed UTF-8 sequence of 2 to 4 bytes.
char32_t DecodeSequence(std::string_view s) {
    const auto b = [s](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
        case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

// The Windows-1251 byte of a code point above ASCII, or 0 when the code page
// lacks the character. Made once from the converter, so that both agree;
// А..я, the letters of most names, straight.
unsigned char Cp1251ByteOf(char32_t codePoint) {
    if (codePoint >= U'А' && codePoint <= U'я') return static_cast<unsigned char>(codePoint - U'А' + 0xC0);
    static const std::vector<std::pair<char32_t, unsigned char>> upperHalf = [] {
        std::vector<std::pair<char32_t, unsigned char>> table;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            const std::string utf8 = FromCp1251().Convert(std::string_view(&byte, 1), '\0');
            if (utf8.size() < 2 || Utf8SequenceLength(utf8) != utf8.size()) continue;  // 0x98 has no character
            table.emplace_back(DecodeSequence(utf8), static_cast<unsigned char>(b));
        }
        std::sort(table.begin(), table.end());
        return table;
    }();
    const auto it = std::lower_bound(upperHalf.begin(), upperHalf.end(), std::pair<char32_t, unsigned char>(codePoint, 0));
    return it != upperHalf.end() && it->first == codePoint ? it->second : 0;
}

// Calls OnByte with each Windows-1251 byte of Text and OnLacking with the
// code point and the UTF-8 sequence of each character Windows-1251 lacks,
// in the order of the text.
// Runs of bytes that are no UTF-8 are Windows-1251 already (Utf8ToCp1251).
template <class OnByte, class OnLacking>
void ForEachCharacter(std::string_view text, OnByte onByte, OnLacking onLacking) {
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            onByte(static_cast<unsigned char>(text[i++]));
            continue;
        }
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
        const std::string_view run = text.substr(i, end - i);
        if (!IsUtf8(run)) {
            for (char c : run) onByte(static_cast<unsigned char>(c));
        } else {
            for (size_t k = 0; k < run.size();) {
                const size_t len = Utf8SequenceLength(run.substr(k));
                const char32_t codePoint = DecodeSequence(run.substr(k, len));
                if (const unsigned char byte = Cp1251ByteOf(codePoint)) onByte(byte);
                else onLacking(codePoint, run.substr(k, len));
                k += len;
            }
        }
        i = end;
    }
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

namespace {

// The letters of the code page beyond A..Z and А..Я (Ё, the Ukrainian and
// Belarusian letters, and the Serbian and Macedonian ones), capital and
// small.
constexpr std::pair<unsigned char, unsigned char> kOtherLetters[] = {
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xA8, 0xB8},  // Ё ё
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
};

struct TCaseTables {
    unsigned char Upper[256];
    unsigned char Lower[256];
};

constexpr TCaseTables MakeCaseTables() {
    TCaseTables t{};
    for (int c = 0; c < 256; ++c) t.Upper[c] = t.Lower[c] = static_cast<unsigned char>(c);
    auto pair = [&t](int capital, int small) {
        t.Upper[small] = static_cast<unsigned char>(capital);
        t.Lower[capital] = static_cast<unsigned char>(small);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);  // А..Я, а..я
    for (const auto& [capital, small] : kOtherLetters) pair(capital, small);
    return t;
}

constexpr TCaseTables kCase = MakeCaseTables();

}  // namespace

char Cp1251Upper(char c) { return static_cast<char>(kCase.Upper[static_cast<unsigned char>(c)]); }

char Cp1251Lower(char c) { return static_cast<char>(kCase.Lower[static_cast<unsigned char>(c)]); }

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

std::string FirstCharacterCp1251Lacks(std::string_view text) {
    if (IsAscii(text)) return {};
    std::string first;
    ForEachCharacter(
        text, [](unsigned char) {},
        [&first](char32_t, std::string_view sequence) {
            if (first.empty()) first = sequence;
        });
    return first;
}

bool Cp1251Holds(std::string_view text) { return FirstCharacterCp1251Lacks(text).empty(); }

std::u32string FoldedCharacters(std::string_view text) {
    std::u32string folded;
    folded.reserve(text.size());
    ForEachCharacter(
        text, [&folded](unsigned char byte) { folded.push_back(kCase.Lower[byte]); },
        [&folded](char32_t codePoint, std::string_view) { folded.push_back(kLackingCharacters + codePoint); });
    return folded;
}

bool SameTextCI(std::string_view a, std::string_view b) {
    if (IsAscii(a) && IsAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
        return true;
    }
    return FoldedCharacters(a) == FoldedCharacters(b);
}

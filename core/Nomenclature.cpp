#include "core/Nomenclature.h"

#include "core/Errors.h"
#include "platform/Cp1251.h"

#include <algorithm>
#include <charconv>
#include <optional>

// Everything below works on Windows-1251 bytes, so that one position is one
// character whatever the letters are.
namespace {

constexpr char kCyrA = '\xC0', kCyrB = '\xC1', kCyrV = '\xC2', kCyrG = '\xC3';
constexpr char kCyrM = '\xCC', kCyrKh = '\xD5';
constexpr char kCyrSmallA = '\xE0', kCyrSmallG = '\xE3';
constexpr char kCyrSmallM = '\xEC', kCyrSmallKh = '\xF5';

constexpr int kMaxLevel = 6;

// Stands for a character Windows-1251 lacks: 0x98 is the one code
// Windows-1251 leaves unassigned, so no real character becomes it (and a
// name from an old disk that holds the byte holds no character there).
constexpr char kUnknownChar = '\x98';

// Scale denominator by the last level read. A designation of two levels
// (M-34) is the 1:1 000 000 sheet.
constexpr int32_t kScaleOfLevel[kMaxLevel + 1] = {0, 500000, 1000000, 100000, 50000, 25000, 10000};

constexpr unsigned Code(char c) { return static_cast<unsigned char>(c); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The capital letters А, Б, В, Г that mark levels 4 and 5.
bool IsSheetLetter(char c) { return c >= kCyrA && c <= kCyrG; }

bool InNomenclatureAlphabet(char c) {
    if (IsDigit(c)) return true;
    switch (c) {
        case 'A': case 'B': case 'G': case 'L': case 'M': case 'V': case 'X':
        case 'a': case 'b': case 'g': case 'l': case 'm': case 'v': case 'x':
            return true;
        default:
            break;
    }
    const char upper = (Code(c) >= Code(kCyrSmallA)) ? static_cast<char>(Code(c) - 32) : c;
    return IsSheetLetter(upper) || upper == kCyrM || upper == kCyrKh;
}

// A letter of either alphabet, Latin or Cyrillic (Ё, ё and the Ukrainian,
// Belarusian, Serbian and Macedonian letters too: every letter
// Windows-1251's case tables know); digits and separators are not. A character Windows-1251 lacks may
// be a letter of another script (Greek Ν): it is taken for one, so that it
// never lets the digits after it pass for a sheet of row M.
bool IsLetter(char c) { return c == kUnknownChar || Cp1251Upper(c) != Cp1251Lower(c); }

// The letter nearest before the name's first digit, separators skipped
// ('\0' when there is none): the row letter of a sheet.
char LetterBeforeFirstDigit(const std::string& name) {
    const size_t digit = std::find_if(name.begin(), name.end(), IsDigit) - name.begin();
    for (size_t i = digit; i-- > 0;)
        if (IsLetter(name[i])) return name[i];
    return '\0';
}

// A sheet of another row (N-37-12, К-37-12, Q-34-37): its row letter is
// dropped by the filter, and the digits that follow must not be read as a
// sheet of row M.
bool RowLetterOutsideTheAlphabet(const std::string& name) {
    const char letter = LetterBeforeFirstDigit(name);
    return letter != '\0' && !InNomenclatureAlphabet(letter);
}

// Keeps the characters of the nomenclature alphabet. A character that
// Windows-1251 lacks (or a byte that is none of its characters) is kept too
// once the designation has begun: it may stand for one of its letters
// ("M-34-37-Α" with a Greek Alpha, or an unassigned byte where a level's
// letter was), and dropping it would read the rest as another sheet
// (M-34-37, the 1:100 000 sheet). Kept, it fails the level it falls into.
std::string FilterNomenclatureChars(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (InNomenclatureAlphabet(c) || (c == kUnknownChar && !kept.empty())) kept += c;
    return kept;
}

std::string NormalizeNomenclature(const std::string& text) {
    std::string result = text;
    for (size_t i = 0; i < result.size(); ++i) result[i] = i == 0 ? ToLatinUpper(result[i]) : ToCyrillicUpper(result[i]);
    return result;
}

// 1-based position of the n-th sheet letter in text, 0 when there are fewer.
size_t PosOfNthInSet(const std::string& text, int n) {
    for (size_t i = 0; i < text.size(); ++i)
        if (IsSheetLetter(text[i]) && --n == 0) return i + 1;
    return 0;
}

// The value of a piece made only of decimal digits; nullopt otherwise. A
// value too large for 64 bits is clamped: it is out of every range anyway.
std::optional<int64_t> WholeNumber(const std::string& piece) {
    if (piece.empty()) return std::nullopt;
    for (char c : piece)
        if (!IsDigit(c)) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec == std::errc::result_out_of_range) return INT64_MAX;
    return value;
}

struct TPiece {
    std::string text;
    bool last = false;
};

// Cuts out the piece of `level` (1..6). False when it does not exist.
bool ExtractNomenclaturePart(const std::string& text, int level, TPiece& piece) {
    const size_t length = text.size();
    size_t start = 0, end = 0;
    switch (level) {
        case 1: start = end = 1; break;
        case 2: start = 2; end = std::min<size_t>(3, length); break;
        case 3: {
            start = 4;
            const size_t letter = PosOfNthInSet(text, 1);
            end = letter == 0 ? length : letter - 1;
            break;
        }
        case 4: start = end = PosOfNthInSet(text, 1); break;
        case 5: start = end = PosOfNthInSet(text, 2); break;
        case 6: {
            const size_t letter = PosOfNthInSet(text, 2);
            start = end = letter == 0 ? 0 : letter + 1;
            break;
        }
        default: return false;
    }
    if (start < 1 || end < start || end > length) return false;
    piece.text = text.substr(start - 1, end - start + 1);
    if (level == 5) piece.text[0] = static_cast<char>(Code(piece.text[0]) + 32);  // А..Г -> а..г
    piece.last = end == length;
    return true;
}

bool InRange(int64_t value, int64_t lo, int64_t hi) { return value >= lo && value <= hi; }

// Checks one piece against the ranges of its level and system; errNone when
// it passes.
const TError& CheckNomenclaturePart(const std::string& piece, int level, uint8_t system) {
    if (piece.empty()) return errNomenclatureRange;
    if (level == 2 || level == 3 || level == 6) {
        const std::optional<int64_t> value = WholeNumber(piece);
        if (!value) return errNomenclatureUnrecognised;
        bool inside = false;
        if (level == 2) inside = system == 0 ? InRange(*value, 33, 39) : InRange(*value, 26, 54);
        if (level == 3) inside = system == 0 ? InRange(*value, 1, 144) : InRange(*value, 40, 70);
        if (level == 6) inside = InRange(*value, 1, 4);
        return inside ? errNone : errNomenclatureRange;
    }
    const char first = piece[0];
    bool inside = false;
    if (level == 1) inside = system == 0 ? (first == 'L' || first == 'M') : first == 'X';
    if (level == 4) inside = first >= kCyrA && first <= kCyrG;
    if (level == 5) inside = first >= kCyrSmallA && first <= kCyrSmallG;
    return inside ? errNone : errNomenclatureRange;
}

// A name that starts with a digit is read as a row-letter sheet ("3437" is
// M-34-37) or, when its numbers only fit the "X" grid, as an "X" sheet.
// Returns false (with err set) when the parse must end here.
bool ApplyDigitFirstRule(std::string& text, TError& err) {
    err = errNomenclatureUnrecognised;
    text.insert(0, 1, 'M');
    TPiece row, column;
    if (!ExtractNomenclaturePart(text, 2, row) || !ExtractNomenclaturePart(text, 3, column)) return false;
    const std::optional<int64_t> r = WholeNumber(row.text), c = WholeNumber(column.text);
    if (!r || !c) return false;
    if (InRange(*r, 33, 39) && InRange(*c, 40, 60)) {
        err = errNomenclatureAmbiguous;  // fits both sheet systems
        return false;
    }
    if (InRange(*r, 26, 54) && InRange(*c, 40, 60)) text[0] = 'X';
    return true;
}

// 0 or 1; nullopt when the text starts no sheet system.
std::optional<uint8_t> NomenclatureSystem(const std::string& text) {
    if (text.size() < 2) return std::nullopt;
    if (text[0] == 'L' || text[0] == 'M') return 0;
    if (text[0] == 'X') return 1;
    return std::nullopt;
}

}  // namespace

char ToLatinUpper(char ch) {
    switch (ch) {
        case kCyrA: case '\xE0': return 'A';
        case kCyrB: case '\xE1': return 'B';
        case kCyrV: case '\xE2': return 'V';
        case kCyrG: case '\xE3': return 'G';
        case kCyrM: case kCyrSmallM: return 'M';
        case kCyrKh: case kCyrSmallKh: return 'X';
        default: break;
    }
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

char ToCyrillicUpper(char ch) {
    switch (ch) {
        case 'A': case 'a': return kCyrA;
        case 'B': case 'b': return kCyrB;
        case 'G': case 'g': return kCyrG;
        case 'V': case 'v': return kCyrV;
        default: break;
    }
    return Code(ch) >= Code(kCyrSmallA) ? static_cast<char>(Code(ch) - 32) : ch;
}

void ParseNomenclature(const std::string& name, TNomenclature& nom, TError& err) {
    nom.Parts.clear();
    nom.Text.clear();
    const std::string cp1251 = Utf8ToCp1251(name, kUnknownChar);
    std::string text = NormalizeNomenclature(FilterNomenclatureChars(cp1251));
    if (!text.empty() && IsDigit(text[0]) && RowLetterOutsideTheAlphabet(cp1251)) {
        err = errNomenclatureRange;
        return;
    }
    if (text.size() >= 4 && IsDigit(text[0]) && !ApplyDigitFirstRule(text, err)) return;

    const std::optional<uint8_t> system = NomenclatureSystem(text);
    if (!system) {
        err = errNomenclatureUnrecognised;
        return;
    }
    std::string joined;
    int lastLevel = 0;
    for (int level = 1; level <= kMaxLevel; ++level) {
        TPiece piece;
        if (!ExtractNomenclaturePart(text, level, piece)) {
            err = errNomenclatureUnrecognised;
            return;
        }
        const TError& check = CheckNomenclaturePart(piece.text, level, *system);
        if (check.Code != 0) {
            err = check;
            return;
        }
        const std::string part = Cp1251ToUtf8(piece.text);
        nom.Parts.push_back(part);
        joined += (level == 1 ? "" : "-") + part;
        lastLevel = level;
        if (piece.last) break;
    }
    nom.System = *system;
    nom.Scale = kScaleOfLevel[lastLevel];
    nom.Text = joined;
    err = errNone;
}

// Sheet frames of the two layouts. The international layout (row letters,
// SK-42): a 4° x 6° sheet of 1:1 000 000 split into 2° x 3° (1:500 000,
// letters), 40' x 1° (1:200 000, Roman numerals), 20' x 30' (1:100 000,
// 1..144), then quartered for 1:50 000, 1:25 000 and 1:10 000. The "X"
// sheets (SK-63) live in a grid of 20' x 30' cells of their own.
//
// Angles are accumulated in arc seconds, where every step is exact, and
// turned into radians at the end.
#include "core/SheetFrame.h"

#include "core/Errors.h"
#include "core/Exception.h"
#include "platform/Cp1251.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Arc seconds per radian, 648 000/π. Dividing a seconds value by it gives radians.
constexpr double kSecondsPerRadian = 206264.80624709636;
constexpr double kDegree = 3600.0;  // seconds
constexpr double kMinute = 60.0;
// Components 0..6 are stored. A text with seven or more components stops at seven, which no form
// has, so it is rejected.
constexpr int kStoredParts = 7;

// Numerals I..XXXVI of the 1:200 000 sheets. RomanToNumber maps index i to i + 1.
constexpr const char* kRomanNumerals[36] = {
    "I",     "II",     "III",     "IV",    "V",     "VI",     "VII",     "VIII",   "IX",
    "X",     "XI",     "XII",     "XIII",  "XIV",   "XV",     "XVI",     "XVII",   "XVIII",
    "XIX",   "XX",     "XXI",     "XXII",  "XXIII", "XXIV",   "XXV",     "XXVI",   "XXVII",
    "XXVIII", "XXIX",  "XXX",     "XXXI",  "XXXII", "XXXIII", "XXXIV",   "XXXV",   "XXXVI"};

// Frame in arc seconds while it is being built.
struct TFrame {
    // South and West give the south-west corner; Height and Width give the extent.
    double South = 0, West = 0, Height = 0, Width = 0;
};

bool RomanToNumber(const std::string& s, int32_t& n) {
    // Only exact table entries match, so "IIII", "xiv" or "XXXVII" give false with n = 0.
    for (int i = 0; i < 36; ++i)
        if (s == kRomanNumerals[i]) {
            n = i + 1;
            return true;
        }
    n = 0;
    return false;
}

bool CheckIntRange(const std::string& s, int32_t lo, int32_t hi, int32_t& n) {
    // Only plain decimal digits pass, so signs, spaces and empty text fail. Leading zeros are
    // accepted: "007" gives 7. Parsing into int64_t stops long digit strings from wrapping;
    // from_chars reports them as out of range, and the function returns false with n = 0.
    n = 0;
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || value < lo || value > hi) return false;
    n = static_cast<int32_t>(value);
    return true;
}

// One Windows-1251 character (the part is UTF-8) with code lo..hi.
bool CheckCharRange(const std::string& s, unsigned lo, unsigned hi, char& c) {
    const std::string single = Utf8ToCp1251(s);
    c = 0;
    // The component must convert to exactly one byte. An empty component or "КЛ" fails.
    if (single.size() != 1) return false;
    const unsigned code = static_cast<unsigned char>(single[0]);
    if (code < lo || code > hi) return false;
    c = single[0];
    return true;
}

// Component n is the text after the n-th dash, up to the next dash or the end. It is false when
// the text has fewer than n dashes. For "M-34-5" with n = 2, start skips two dashes, so part =
// "5".
bool NomenclaturePart(const std::string& text, int n, std::string& part) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t dash = text.find('-', start);
        if (dash == std::string::npos) return false;
        start = dash + 1;
    }
    const size_t dash = text.find('-', start);
    part = text.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    return true;
}

// One component test of a form.
enum class TCheck { X, RowLetter, Roman, XRow, XColumn, Column, Number, Letter, SmallLetter, Quarter };

// The parsed value is discarded; only whether the component passes its range matters, for example
// XRow 26..54.
bool Passes(TCheck check, const std::string& s) {
    int32_t n = 0;
    char c = 0;
    switch (check) {
        case TCheck::X: return s == "X";
        case TCheck::RowLetter: return CheckCharRange(s, 'K', 'O', c);
        case TCheck::Roman: return RomanToNumber(s, n);
        case TCheck::XRow: return CheckIntRange(s, 26, 54, n);
        case TCheck::XColumn: return CheckIntRange(s, 40, 70, n);
        case TCheck::Column: return CheckIntRange(s, 33, 37, n);
        case TCheck::Number: return CheckIntRange(s, 1, 144, n);
        case TCheck::Letter: return CheckCharRange(s, 192, 195, c);
        case TCheck::SmallLetter: return CheckCharRange(s, 224, 227, c);
        case TCheck::Quarter: return CheckIntRange(s, 1, 4, n);
    }
    return false;
}

// checks lists the component tests in text order. level and form are what SplitNomenclature
// reports when this form matches.
struct TForm {
    std::vector<TCheck> checks;
    int32_t level;
    uint8_t form;
};

// Built once, on the first call. Forms with the same component count differ in a component that no
// text can pass both ways: Latin numerals, digits, one Cyrillic capital, or "X" against K..O. So
// at most one form matches, and the order does not decide the result.
const std::vector<TForm>& AcceptedForms() {
    using enum TCheck;
    static const std::vector<TForm> forms = {
        {{X, Roman, XRow, XColumn}, 2, 0},
        {{X, XRow, XColumn}, 3, 0},
        {{X, XRow, XColumn, Letter}, 4, 0},
        {{X, XRow, XColumn, Letter, SmallLetter}, 5, 0},
        {{X, XRow, XColumn, Letter, SmallLetter, Quarter}, 6, 0},
        {{RowLetter, Column}, 0, 1},
        {{RowLetter, Column, Letter}, 1, 1},
        {{RowLetter, Column, Roman}, 2, 1},
        {{RowLetter, Column, Number}, 3, 1},
        {{RowLetter, Column, Number, Letter}, 4, 1},
        {{RowLetter, Column, Number, Letter, SmallLetter}, 5, 1},
        {{RowLetter, Column, Number, Letter, SmallLetter, Quarter}, 6, 1},
    };
    return forms;
}

// A form matches only when the text has exactly its components: a further
// component, even an empty one ("M-34--5"), rejects it.
bool Matches(const TForm& form, const TNomenclatureParts& parts, int32_t count) {
    if (count != static_cast<int32_t>(form.checks.size())) return false;
    for (size_t i = 0; i < form.checks.size(); ++i)
        if (!Passes(form.checks[i], parts[i])) return false;
    return true;
}

// Every range failure in the frame functions raises the same errNomenclatureRange message.
[[noreturn]] void RaiseBadParts() { throw Exception(errNomenclatureRange.Msg); }

int32_t IntPart(const std::string& s, int32_t lo, int32_t hi) {
    int32_t n = 0;
    if (!CheckIntRange(s, lo, hi, n)) RaiseBadParts();
    return n;
}

// Index 0..3 of a one-character key within the four keys starting at `first`.
int32_t QuarterKey(const std::string& key, unsigned first) {
    char c = 0;
    if (!CheckCharRange(key, first, first + 3, c)) RaiseBadParts();
    // For example, "В" (code 194) with first 192 gives 2, the south-west quarter. "3" with first
    // '1' also gives 2.
    return static_cast<unsigned char>(c) - static_cast<int32_t>(first);
}

// Quarters the frame: north-west, north-east, south-west, south-east.
void Quarter(TFrame& f, int32_t key) {
    // Example, a 20' x 30' frame with key 1 (north-east): height becomes 10' and width 15', South
    // moves up 10', and West moves east 15'.
    f.Height /= 2;
    f.Width /= 2;
    if (key == 0 || key == 1) f.South += f.Height;
    if (key == 1 || key == 3) f.West += f.Width;
}

// Each level builds on the last. Level 5 quarters by the letter in parts[3], then by the letter in
// parts[4]. Levels below 4 leave the frame untouched.
void QuarterLowerLevels(TFrame& f, const TNomenclatureParts& parts, int32_t level) {
    if (level >= 4) Quarter(f, QuarterKey(parts[3], 192));  // А..Г
    if (level >= 5) Quarter(f, QuarterKey(parts[4], 224));  // а..г
    if (level >= 6) Quarter(f, QuarterKey(parts[5], '1'));  // 1..4
}

void ToRadians(const TFrame& f, double& south, double& north, double& west, double& east) {
    // north and east are the far edges, south + height and west + width, each converted on its
    // own.
    south = f.South / kSecondsPerRadian;
    north = (f.South + f.Height) / kSecondsPerRadian;
    west = f.West / kSecondsPerRadian;
    east = (f.West + f.Width) / kSecondsPerRadian;
}

}  // namespace

// Fills parts even when it returns false; level and form are written only on success. Example
// "N-37-12": count 3, parts[7] = "3", and the form RowLetter, Column, Number gives level 3, form
// 1.
bool SplitNomenclature(const std::string& text, TNomenclatureParts& parts, int32_t& level, uint8_t& form) {
    // All eight are cleared, so components past count stay empty.
    parts = {};
    if (text.empty()) return false;
    int32_t count = 0;
    while (count < kStoredParts && NomenclaturePart(text, count, parts[static_cast<size_t>(count)])) ++count;
    // Set before the trailing-dash test, so callers get it for every non-empty text.
    parts[7] = std::to_string(count == kStoredParts ? 6 : count);
    // A trailing dash would leave an empty last component.
    if (text.back() == '-') return false;
    for (const TForm& candidate : AcceptedForms())
        if (Matches(candidate, parts, count)) {
            level = candidate.level;
            form = candidate.form;
            return true;
        }
    return false;
}

void SheetFrameSK42(const TNomenclatureParts& parts, int32_t level, double& south, double& north, double& west,
                    double& east, double& l0) {
    char row = 0;
    if (!CheckCharRange(parts[0], 'A', 'Z', row)) RaiseBadParts();
    TFrame f;
    // Rows count north from the equator: 'A' gives 0°, and 'N' (13) gives 52°.
    f.South = (row - 'A') * 4 * kDegree;
    // Column 31 starts at 0° and column 37 at 36°. Columns below 31 are negative, with column 1 at
    // -180°.
    f.West = (IntPart(parts[1], 1, 60) - 31) * 6 * kDegree;
    f.Height = 4 * kDegree;
    f.Width = 6 * kDegree;
    // The centre of the 6° column, taken before any subdivision moves West, so every sheet in the
    // column shares it. Column 37 gives 39°.
    l0 = (f.West + 3 * kDegree) / kSecondsPerRadian;
    if (level == 1) Quarter(f, QuarterKey(parts[2], 192));
    if (level == 2) {
        int32_t n = 0;
        if (!RomanToNumber(parts[2], n)) RaiseBadParts();
        // Numerals count from the north-west in rows of six. XIV (n = 14) is row 2, so South rises
        // by (5 − 2) · 40' = 2° and West by 1°. In N-37 that gives 54°..54°40' and 37°..38°.
        f.South += (5 - (n - 1) / 6) * 40 * kMinute;
        f.West += ((n - 1) % 6) * kDegree;
        f.Height = 40 * kMinute;
        f.Width = kDegree;
    }
    if (level >= 3) {
        const int32_t n = IntPart(parts[2], 1, 144);
        // Twelve rows of twelve, numbered from the north-west. n = 1 lies 11 · 20' above the south
        // edge, and n = 144 is at the south-east corner.
        f.South += (11 - (n - 1) / 12) * 20 * kMinute;
        f.West += ((n - 1) % 12) * 30 * kMinute;
        f.Height = 20 * kMinute;
        f.Width = 30 * kMinute;
    }
    // Levels 0..3 are already complete here.
    QuarterLowerLevels(f, parts, level);
    ToRadians(f, south, north, west, east);
}

void SheetFrameSK63(const TNomenclatureParts& parts, int32_t level, double& south, double& north, double& west,
                    double& east, double& l0) {
    // Level 2 carries a Roman numeral first; it does not move the frame.
    const size_t first = level == 2 ? 2 : 1;
    TFrame f;
    // Row 38 has its south edge at 48°28', and each row step moves 20', so row 26 starts at
    // 44°28'. Column 41 starts at 22°30', and each column step moves 30'.
    f.South = (IntPart(parts[first], 0, 1000) - 38) * 20 * kMinute + 48 * kDegree + 28 * kMinute;
    f.West = (IntPart(parts[first + 1], 0, 1000) - 41) * 30 * kMinute + 22 * kDegree + 30 * kMinute;
    // A level 2 cell is 40' x 60', twice the basic cell each way.
    f.Height = (level == 2 ? 40 : 20) * kMinute;
    f.Width = (level == 2 ? 60 : 30) * kMinute;
    QuarterLowerLevels(f, parts, level);
    ToRadians(f, south, north, west, east);
    // Unlike the SK-42 case, l0 is computed from the final, subdivided west and east edges.
    l0 = AxialMeridianSK63(west, east);
}

void FrameSideLengths(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double& a, double& b, double& c, double& d) {
    // Each length is the distance between two corners divided by 1000, so 12 500 m gives 12.5.
    a = std::hypot(x2 - x1, y2 - y1) / 1000.0;
    b = std::hypot(x3 - x2, y3 - y2) / 1000.0;
    c = std::hypot(x4 - x3, y4 - y3) / 1000.0;
    d = std::hypot(x3 - x1, y3 - y1) / 1000.0;
}

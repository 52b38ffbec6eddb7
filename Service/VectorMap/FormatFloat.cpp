/*
 * Formats a double by a number mask. FormatFloat picks a section by the value's sign or zero.
 * TMaskWriter's constructor reads the section's layout and turns the value into decimal digits
 * rounded to what that layout asks for. Run then walks the same section again, emitting literal
 * text, digits, separators and the exponent in mask order. Rounding is done on the 17 decimal
 * digits from ToDecimal, not on the binary value. The separators are read from LocaleSettings each
 * time Run executes.
 */
#include "Service/VectorMap/FormatFloat.h"

#include "core/Format.h"
#include "platform/Locale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// value = 0.digits x 10^exponent; no digits means zero.
struct TDecimal {
    std::string digits;
    int exponent = 0;
};

TDecimal ToDecimal(double v) {
    char buf[64];
    // Precision 16 in scientific form gives 17 significant digits. For example, 0.1 becomes
    // "1.0000000000000001e-01", which yields digits "10000000000000001" and exponent 0. For zero,
    // every digit is stripped, leaving an empty TDecimal.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
    const std::string text(buf, res.ptr);
    const size_t e = text.find('e');
    TDecimal d;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    // The + 1 shifts from the d.ddd form to the 0.ddd form used by TDecimal.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

// Keeps `keep` significant digits, a 5 or more rounding up.
void RoundDigits(TDecimal& d, int keep) {
    // keep counts significant digits. For example, digits "12345" with exponent 3 (123.45) and
    // keep 4 give "1235", which is 123.5.
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d = TDecimal{};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++d.digits[static_cast<size_t>(i)];
        else
            d.digits.insert(d.digits.begin(), '1'), ++d.exponent;
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// Digit i of the decimal counted from the first significant digit; 0 past
// either end.
char DigitAt(const TDecimal& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

// What one section of a mask asks for.
struct TMaskLayout {
    int intPlaces = 0;
    int minInt = 0;        // placeholders from the first "0" before the point
    int fracPlaces = 0;
    int minFrac = 0;       // placeholders up to the last "0" after the point
    bool grouped = false;
    bool scientific = false;
    int expDigits = 0;
};

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsExponentAt(const std::string& s, size_t i) {
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// For example, "#,##0.0#" gives intPlaces 4, minInt 1, fracPlaces 2, minFrac 1 and grouped set.
TMaskLayout ReadLayout(const std::string& mask) {
    TMaskLayout l;
    bool afterPoint = false;
    int firstZero = -1;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (IsQuote(c)) {
            const size_t close = mask.find(c, i + 1);
            i = close == std::string::npos ? mask.size() : close;
        } else if (IsExponentAt(mask, i)) {
            l.scientific = true;
            for (i += 2; i < mask.size() && mask[i] == '0'; ++i) ++l.expDigits;
            // Reading stops at the exponent, so placeholders after the exponent's zeros do not
            // count as digits.
            break;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++l.fracPlaces;
                if (c == '0') l.minFrac = l.fracPlaces;
            } else {
                if (c == '0' && firstZero < 0) firstZero = l.intPlaces;
                ++l.intPlaces;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',' && !afterPoint) {
            l.grouped = true;
        }
    }
    if (firstZero >= 0) l.minInt = l.intPlaces - firstZero;
    return l;
}

// Splits at ";" outside quotes.
std::vector<std::string> Sections(const std::string& mask) {
    // A semicolon inside quotes stays in its section. An empty mask gives one empty section.
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : mask) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == ';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

class TMaskWriter {
public:
    TMaskWriter(const std::string& section, double value, bool showMinus)
        : section_(section), layout_(ReadLayout(section)) {
        TDecimal d = ToDecimal(value);
        int exponent = 0;
        // In scientific form the integer part has exactly max(intPlaces, 1) digits and the rest
        // goes to the exponent. For example, 12345 with "0.00E+00" keeps 3 digits "123", sets
        // exponent_ to 5 - 1 = 4, and is written "1.23E+04".
        if (layout_.scientific) {
            const int lead = std::max(layout_.intPlaces, 1);
            RoundDigits(d, lead + layout_.fracPlaces);
            if (!d.digits.empty()) exponent = d.exponent - lead;
            d.exponent = d.digits.empty() ? 0 : lead;
        } else {
            // This keeps the digits up to the fracPlaces-th decimal. For example, 123.456 with
            // "0.00" keeps 5 digits, giving 123.46.
            RoundDigits(d, d.exponent + layout_.fracPlaces);
        }
        exponent_ = exponent;
        for (int i = 0; i < d.exponent; ++i) int_ += DigitAt(d, i);
        while (static_cast<int>(int_.size()) < layout_.minInt) int_.insert(int_.begin(), '0');
        for (int i = 0; i < layout_.fracPlaces; ++i) frac_ += DigitAt(d, d.exponent + i);
        while (static_cast<int>(frac_.size()) > layout_.minFrac && frac_.back() == '0') frac_.pop_back();
        // The minus depends on the rounded digits, so -0.001 with "0.00" gives "0.00" with no
        // minus.
        minus_ = showMinus && !d.digits.empty();
    }

    std::string Run() {
        const TLocaleSettings& locale = LocaleSettings();
        bool afterPoint = false;
        int intIndex = 0, fracIndex = 0;
        for (size_t i = 0; i < section_.size(); ++i) {
            const char c = section_[i];
            if (IsQuote(c)) {
                const size_t close = section_.find(c, i + 1);
                // The quotes themselves are dropped; only the text between them is copied.
                out_ += section_.substr(i + 1, (close == std::string::npos ? section_.size() : close) - i - 1);
                i = close == std::string::npos ? section_.size() : close;
            } else if (IsExponentAt(section_, i)) {
                NumberStart();
                WriteExponent(c, section_[i + 1]);
                for (i += 2; i < section_.size() && section_[i] == '0'; ++i) {}
                // This steps back because the for loop's ++i follows, which would otherwise skip
                // the character after the exponent digits.
                --i;
            } else if ((c == '0' || c == '#') && !afterPoint) {
                NumberStart();
                WriteIntPlace(intIndex++, locale.ThousandSeparator);
            } else if (c == '0' || c == '#') {
                if (fracIndex < static_cast<int>(frac_.size())) out_ += frac_[static_cast<size_t>(fracIndex)];
                ++fracIndex;
            } else if (c == '.') {
                if (afterPoint) continue;
                NumberStart();
                WriteAllInt(locale.ThousandSeparator);
                afterPoint = true;
                // The separator is written only when fraction digits remain, so "0.##" with 2.0
                // gives "2".
                if (!frac_.empty()) out_ += locale.DecimalSeparator;
            } else if (c != ',') {
                out_ += c;
            }
        }
        // A mask with no digit placeholders still gets its minus and integer digits here, at the
        // end.
        NumberStart();
        WriteAllInt(locale.ThousandSeparator);
        return out_;
    }

private:
    void NumberStart() {
        if (started_) return;
        started_ = true;
        // The minus goes just before the number, after any literal text before it: "'$'0" with -5
        // gives "$-5".
        if (minus_) out_ += '-';
    }

    void WriteDigit(size_t j, char thousands) {
        out_ += int_[j];
        // after counts the digits still to come, so for "1234567" separators follow j = 0 and j =
        // 3, giving 1,234,567.
        const size_t after = int_.size() - 1 - j;
        if (layout_.grouped && after > 0 && after % 3 == 0) out_ += thousands;
    }

    // Placeholder k of the integer part: the digits are aligned to the right;
    // the first placeholder also takes the digits that have no place.
    void WriteIntPlace(int k, char thousands) {
        const int len = static_cast<int>(int_.size());
        // For example, with int_ "12345" and mask "#0", placeholder 0 writes "1234" and
        // placeholder 1 writes "5". With int_ "5" and "##0", only the last placeholder writes a
        // digit.
        const int firstDigit = len - (layout_.intPlaces - k);
        if (k == 0) {
            for (int j = 0; j <= firstDigit; ++j) WriteDigit(static_cast<size_t>(j), thousands);
        } else if (firstDigit >= 0) {
            WriteDigit(static_cast<size_t>(firstDigit), thousands);
        }
        if (k == layout_.intPlaces - 1) intWritten_ = true;
    }

    // A mask without integer placeholders still shows the integer digits.
    void WriteAllInt(char thousands) {
        if (intWritten_ || layout_.intPlaces > 0) return;
        for (size_t j = 0; j < int_.size(); ++j) WriteDigit(j, thousands);
        intWritten_ = true;
    }

    void WriteExponent(char letter, char sign) {
        out_ += letter;
        // A "-" in the mask shows a sign only for negative exponents: exponent_ -3 with two
        // exponent digits gives "E-03".
        if (exponent_ < 0)
            out_ += '-';
        else if (sign == '+')
            out_ += '+';
        std::string digits = std::to_string(std::abs(exponent_));
        while (static_cast<int>(digits.size()) < layout_.expDigits) digits.insert(digits.begin(), '0');
        out_ += digits;
    }

    const std::string& section_;
    TMaskLayout layout_;
    std::string int_;
    std::string frac_;
    int exponent_ = 0;
    bool minus_ = false;
    bool started_ = false;
    bool intWritten_ = false;
    std::string out_;
};

}  // namespace

std::string FormatFloat(const std::string& mask, double value) {
    // Infinities and NaN bypass the mask entirely.
    if (!std::isfinite(value)) return Format("%g", {value});
    const std::vector<std::string> sections = Sections(mask);
    std::string section = sections[0];
    bool showMinus = value < 0;
    // The negative section is written without a minus, so that section must show any sign itself.
    // A negative value with no such section uses the first section with a minus.
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        showMinus = false;
    } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }
    if (section.empty()) return Format("%.15g", {value});
    return TMaskWriter(section, value, showMinus).Run();
}

/*
 * Formatter walks the pattern once, copying plain characters and turning "%%" into "%". Spec
 * parses each specifier and takes its argument from the cursor next_, which an explicit index
 * resets. Convert turns the argument into text by type, and Spec then pads it to the width counted
 * in characters. The numeric types share ToDigits (17 significant digits from to_chars) and
 * RoundDigits (half up), whose digits FixedText, ScientificText or GeneralText lay out. A
 * malformed spec, a missing argument or an argument of the wrong kind reaches Invalid. Format
 * passes the locale's decimal separator, and FormatWithSeparator passes the caller's.
 */
#include "core/Format.h"

#include "core/Exception.h"
#include "platform/Locale.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

[[noreturn]] void Invalid(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so "Привет" counts 6 although it
// has 12 bytes.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts a UTF-8 string after `count` characters.
std::string TakeCodePoints(const std::string& s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts just before the lead byte of character count + 1. A string with no more than
            // count characters comes back whole.
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

// Decimal digits of |v| and its decimal exponent: v = 0.d1d2d3... x 10^exp.
struct Digits {
    std::string digits;  // significant digits, no leading zeros (empty for 0)
    int exponent = 0;
    bool negative = false;
};

Digits ToDigits(long double value) {
    Digits d;
    double v = static_cast<double>(value);
    // Zero, including -0.0, is never marked negative, so it prints without a sign.
    d.negative = std::signbit(v) && v != 0;
    v = std::fabs(v);
    if (v == 0) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
    std::string s(buf, res.ptr);
    size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp10 = std::stoi(s.substr(e + 1));
    for (char c : mant)
        if (c != '.') d.digits += c;
    // to_chars with 16 decimals yields 17 significant digits in the form d.ddd e N, which is
    // 0.dddd times 10^(N+1).
    d.exponent = exp10 + 1;
    return d;
}

// Rounds the digits half up so that `keep` digits remain (keep may be <= 0).
void RoundDigits(Digits& d, int keep) {
    // A negative keep means the value lies below the last kept place, so it becomes zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) return;
    // 999.5 kept to 3 digits carries through all the nines: the digits become 100 and the exponent
    // becomes 4, that is 1000.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
            // With keep 0 the digits are empty, so the insert and pop_back would leave nothing.
            // 0.5 with 0 decimals becomes 1 with exponent 1.
            if (keep == 0) d.digits = "1";
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Empty digits mean zero, and callers test for that.
    if (d.digits.empty()) d.exponent = 0;
}

// Puts sep before each group of three digits counted from the right, so "1234567" becomes
// "1,234,567" with ','.
std::string Group(const std::string& intPart, char sep) {
    std::string out;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        out += intPart[static_cast<size_t>(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += sep;
    }
    return out;
}

std::string FixedText(long double value, int decimals, char sep, bool grouped, char thousands) {
    if (std::isnan(static_cast<double>(value))) return "NAN";
    if (std::isinf(static_cast<double>(value))) return value > 0 ? "INF" : "-INF";
    Digits d = ToDigits(value);
    // Rounding to exponent + decimals digits rounds at the last decimal place.
    RoundDigits(d, d.exponent + decimals);
    std::string intPart, frac;
    for (int i = 0; i < d.exponent; ++i)
        intPart += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    if (intPart.empty()) intPart = "0";
    for (int i = 0; i < decimals; ++i) {
        int k = d.exponent + i;
        // A negative k is one of the leading zeros after the point: 0.05 has exponent -1, so with
        // 2 decimals k runs -1, 0 and gives "05".
        frac += (k >= 0 && k < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(k)] : '0';
    }
    if (grouped) intPart = Group(intPart, thousands);
    // A value that rounded to zero loses its minus sign.
    std::string out = (d.negative && !d.digits.empty() ? "-" : "") + intPart;
    if (decimals > 0) out += sep + frac;
    return out;
}

// Always writes a sign and at least minDigits digits: 5 gives "+005" and -12 gives "-012" with 3.
std::string ExponentText(int exp, int minDigits) {
    std::string e = std::to_string(std::abs(exp));
    while (static_cast<int>(e.size()) < minDigits) e = "0" + e;
    return (exp < 0 ? "-" : "+") + e;
}

std::string ScientificText(long double value, int precision, char sep) {
    if (std::isnan(static_cast<double>(value))) return "NAN";
    if (std::isinf(static_cast<double>(value))) return value > 0 ? "INF" : "-INF";
    // The mantissa is padded to exactly precision digits: 1234.5 with precision 3 gives
    // "1.23E+003", and 2 with precision 3 gives "2.00E+000".
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    Digits d = ToDigits(value);
    RoundDigits(d, precision);
    std::string mant = d.digits.empty() ? "0" : d.digits;
    while (static_cast<int>(mant.size()) < precision) mant += '0';
    int exp = d.digits.empty() ? 0 : d.exponent - 1;
    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    out += mant[0];
    if (precision > 1) out += sep + mant.substr(1);
    return out + "E" + ExponentText(exp, 3);
}

std::string GeneralText(long double value, int precision, char sep) {
    if (std::isnan(static_cast<double>(value))) return "NAN";
    if (std::isinf(static_cast<double>(value))) return value > 0 ? "INF" : "-INF";
    // Out-of-range precision falls back to 15 rather than being clamped.
    if (precision < 1 || precision > 18) precision = 15;
    Digits d = ToDigits(value);
    RoundDigits(d, precision);
    if (d.digits.empty()) return "0";
    std::string sign = d.negative ? "-" : "";
    // Scientific when the integer part needs more than precision digits or the value is below
    // 0.0001: 0.0001 has exponent -3 and gives "0.0001", while 0.00001 has exponent -4 and gives
    // "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        std::string out = sign + d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += sep + d.digits.substr(1);
        // The general format writes the exponent's sign only when it is
        // negative: 1E20, 1E-7.
        int exp = d.exponent - 1;
        return out + "E" + (exp < 0 ? "-" : "") + std::to_string(std::abs(exp));
    }
    std::string intPart, frac;
    for (int i = 0; i < d.exponent; ++i)
        intPart += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    if (intPart.empty()) intPart = "0";
    // Only significant digits follow the point, with no trailing zeros: 0.05 gives frac "05".
    if (d.exponent < 0)
        frac = std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    else if (d.exponent < static_cast<int>(d.digits.size()))
        frac = d.digits.substr(static_cast<size_t>(d.exponent));
    return sign + intPart + (frac.empty() ? "" : std::string(1, sep) + frac);
}

std::string HexText(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    // A negative value in 32-bit range is shown as its 32-bit two's complement (-1 gives
    // "FFFFFFFF"); lower values are shown in 64 bits.
    if (v < 0 && v >= INT32_MIN) u = static_cast<uint32_t>(v);
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, u, 16);
    std::string s(buf, res.ptr);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class Formatter {
public:
    Formatter(std::string_view fmt, std::initializer_list<TVarRec> args, char sep)
        : fmt_(fmt), args_(args), sep_(sep) {}

    std::string Run() {
        std::string out;
        size_t i = 0;
        while (i < fmt_.size()) {
            char c = fmt_[i];
            if (c != '%') {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < fmt_.size() && fmt_[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            out += Spec(i);
        }
        return out;
    }

private:
    // "*" takes the next argument, which must be an integer. Digits above 100000 throw. The result
    // is -1 when no number is given.
    int ReadNumber(size_t& i) {
        if (i < fmt_.size() && fmt_[i] == '*') {
            ++i;
            const auto* v = std::get_if<int64_t>(&Next().value());
            if (!v) Invalid(fmt_);
            return static_cast<int>(*v);
        }
        int n = 0;
        bool any = false;
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9') {
            n = n * 10 + (fmt_[i] - '0');
            if (n > 100000) Invalid(fmt_);
            ++i;
            any = true;
        }
        return any ? n : -1;
    }

    // Arguments are consumed in order from next_; asking past the last one throws.
    const TVarRec& Next() {
        if (next_ >= args_.size()) Invalid(fmt_);
        return args_.begin()[next_++];
    }

    std::string Spec(size_t& i) {
        size_t start = i;
        int first = -1;
        // Digits are read first as a possible index. Without a following ':', i rewinds so they
        // are read again as the width: "%1:s" selects argument 1, while "%10s" has width 10. After
        // an index, later specifiers continue from the argument after it.
        while (i < fmt_.size() && fmt_[i] >= '0' && fmt_[i] <= '9' && first < 100000)
            first = (first < 0 ? 0 : first * 10) + (fmt_[i++] - '0');
        if (i < fmt_.size() && fmt_[i] == ':') {
            if (first < 0) first = 0;
            next_ = static_cast<size_t>(first);
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < fmt_.size() && fmt_[i] == '-') {
            left = true;
            ++i;
        }
        int width = ReadNumber(i);
        int precision = -1;
        if (i < fmt_.size() && fmt_[i] == '.') {
            ++i;
            precision = ReadNumber(i);
            if (precision < 0) precision = 0;
        }
        // A pattern that ends inside a specifier, such as a trailing "%", throws.
        if (i >= fmt_.size()) Invalid(fmt_);
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt_[i++])));
        // Arguments for "*" are taken before the value itself, so they must come first in the
        // list.
        std::string text = Convert(type, precision, Next());
        // Padding counts characters; text longer than the width is left whole.
        if (width > 0 && static_cast<int>(CodePoints(text)) < width) {
            std::string pad(static_cast<size_t>(width) - CodePoints(text), ' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    std::string Convert(char type, int precision, const TVarRec& arg) {
        const auto& v = arg.value();
        switch (type) {
            case 'd':
            case 'u': {
                const auto* n = std::get_if<int64_t>(&v);
                if (!n) Invalid(fmt_);
                int64_t value = *n;
                // For 'u', a negative value in 32-bit range becomes its uint32 value: -1 gives
                // 4294967295.
                if (type == 'u' && value < 0 && value >= INT32_MIN) value = static_cast<uint32_t>(value);
                // The magnitude is taken through unsigned negation, which also holds for
                // INT64_MIN.
                std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value)
                                                               : static_cast<uint64_t>(value));
                while (precision > 0 && static_cast<int>(digits.size()) < precision) digits = "0" + digits;
                return (value < 0 ? "-" : "") + digits;
            }
            case 'x': {
                const auto* n = std::get_if<int64_t>(&v);
                if (!n) Invalid(fmt_);
                std::string digits = HexText(*n);
                while (precision > 0 && static_cast<int>(digits.size()) < precision) digits = "0" + digits;
                return digits;
            }
            case 'f':
            case 'n':
            case 'e':
            case 'g':
            case 'm': {
                const auto* f = std::get_if<long double>(&v);
                if (!f) Invalid(fmt_);
                if (type == 'e') return ScientificText(*f, precision < 0 ? 15 : precision, sep_);
                if (type == 'g') return GeneralText(*f, precision < 0 ? 15 : precision, sep_);
                // f, n and m default to 2 decimals and allow at most 18. Every type here except
                // 'f' is grouped with the locale's thousand separator.
                int decimals = precision < 0 ? 2 : std::min(precision, 18);
                return FixedText(*f, decimals, sep_, type != 'f', LocaleSettings().ThousandSeparator);
            }
            case 's':
            case 'c': {
                const auto* s = std::get_if<std::string>(&v);
                if (!s) Invalid(fmt_);
                // A precision cuts the string to that many characters. 'c' takes a string argument
                // like 's'.
                return precision >= 0 ? TakeCodePoints(*s, static_cast<size_t>(precision)) : *s;
            }
            default:
                Invalid(fmt_);
        }
    }

    std::string_view fmt_;
    std::initializer_list<TVarRec> args_;
    char sep_;
    size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
    return Formatter(fmt, args, LocaleSettings().DecimalSeparator).Run();
}

std::string FormatWithSeparator(std::string_view fmt, std::initializer_list<TVarRec> args, char decimalSeparator) {
    return Formatter(fmt, args, decimalSeparator).Run();
}

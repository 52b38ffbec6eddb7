/*
 * Reads the settings dialogs' numbers. PlainDecimal checks the text and rewrites it with "."
 * because std::from_chars expects that separator. StrToFloatChecked adds the refusal and overflow
 * handling, and CheckSettingRange turns a value outside its range into an Exception that names the
 * field and its bounds.
 */
#include "ui/SettingsDialogNumbers.h"

#include "core/Exception.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Locale.h"
#include "ui/SettingsDialogMessages.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text rewritten with "." for from_chars; false when it is not a plain
// decimal number with `separator`.
bool PlainDecimal(const std::string& text, char separator, std::string& out) {
    size_t i = 0, end = text.size();
    while (i < end && IsBlank(text[i])) ++i;
    while (end > i && IsBlank(text[end - 1])) --end;
    out.clear();
    // A leading "+" is dropped and a "-" is kept.
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out += '-';
        ++i;
    }
    bool digits = false, separatorSeen = false;
    for (; i < end; ++i) {
        if (IsDigit(text[i])) {
            out += text[i];
            digits = true;
        } else if (text[i] == separator && !separatorSeen) {
            out += '.';
            separatorSeen = true;
        } else {
            return false;
        }
    }
    // A sign or separator alone, with no digit, is refused.
    return digits;
}

}  // namespace

double StrToFloatChecked(const std::string& text) {
    std::string plain;
    if (!PlainDecimal(text, LocaleSettings().DecimalSeparator, plain))
        throw Exception(Format(MessageText(msgNotANumberFmt), {text}));
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: far outside any range, or so close to
        // zero that it is zero.
        const bool huge = plain.find_first_of("123456789") < plain.find('.');
        const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
        return plain[0] == '-' ? -magnitude : magnitude;
    }
    return value;
}

void CheckSettingRange(double value, const TSettingRange& range, const std::string& fieldName) {
    if (InSettingRange(value, range)) return;
    // A range whose lower bound is excluded has its own message, with the same three arguments.
    const int message = range.MinExclusive ? msgAboveMinRangeFmt : msgOutOfRangeFmt;
    throw Exception(Format(MessageText(message), {fieldName, FloatToStr(range.Min), FloatToStr(range.Max)}));
}

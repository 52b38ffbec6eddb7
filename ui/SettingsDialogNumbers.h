#pragma once
// The numbers of the settings dialogs' edits: written in fixed notation with
// the system's decimal separator (SettingValueText, core/SettingRanges.h),
// and read back only as plain decimal numbers with that separator.
#include "core/SettingRanges.h"

#include <string>

// Reads a plain decimal number: an optional sign, then digits with at most
// one system decimal separator, blanks around allowed. An exponent,
// hexadecimal, "inf", "nan" or a thousand separator make the text no number
// and raise Exception "Нечисловое значение: %s - ..." quoting the text. A
// number too large for a double reads as an infinity, which no range holds.
double StrToFloatChecked(const std::string& text);

// Raises Exception naming the field and its range when `value` lies outside.
void CheckSettingRange(double value, const TSettingRange& range, const std::string& fieldName);

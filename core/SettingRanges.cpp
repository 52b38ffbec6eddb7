/*
 * Formats setting values as the dialogs show them and checks values and texts against their
 * ranges.
 */
#include "core/SettingRanges.h"

#include "core/Format.h"
#include "core/Helpers.h"
#include "platform/IniText.h"

std::string SettingValueText(double value, const TSettingRange& range) {
    return Format("%.*f", {range.Decimals, value});
}

bool InShownSettingRange(double value, const TSettingRange& range) {
    double shown = 0;
    // The value is parsed back from its rounded text, so one that rounds past a bound is refused.
    return InSettingRange(value, range) && TryStrToFloat(SettingValueText(value, range), shown) &&
           InSettingRange(shown, range);
}

bool InSettingTextRange(std::string_view text) {
    return text.size() <= kMaxSettingTextBytes && IniKeepsText(text);
}

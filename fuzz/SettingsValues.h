#pragma once
// Every setting with its value, for comparing the settings of two loads
// (the settings fuzz target, and the settings file's own test of it).
// Values are compared as values: a Single read as -0 is saved as "0"
// (Format writes no negative zero), which reads back as the same number. A
// text with quotes at both ends is left out: the ini format drops one pair
// at every reading.
#include "core/Settings.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace settings_values {

using TValue = std::variant<int64_t, double, std::string>;

struct TSetting {
    std::string Name;
    TValue Value;
    bool operator==(const TSetting&) const = default;
};

inline TValue ValueOf(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return "(quoted)";
    return v;
}
inline TValue ValueOf(float v) { return double{v}; }
template <class T>
TValue ValueOf(T v) {
    static_assert(std::is_integral_v<T>);
    return int64_t{v};
}

// The settings as they are now, in the order of core/SettingsList.h.
inline std::vector<TSetting> SettingsNow() {
    std::vector<TSetting> settings;
#define SETTING(type, name, def) settings.push_back({#name, ValueOf(name)});
#include "core/SettingsList.h"
#undef SETTING
    return settings;
}

}  // namespace settings_values

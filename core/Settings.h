#pragma once
// Program-wide settings: one global variable per key of "Tessamorin.ini",
// holding its built-in default until LoadSettings replaces it. The list,
// with types and defaults, is core/SettingsList.h.
#include <cstdint>
#include <string>

// The user's home directory with a trailing "/" (stands for drive C:).
std::string HomeDirectory();

#define SETTING(type, name, def) extern type name;
#include "core/SettingsList.h"
#undef SETTING

// The built-in default of each setting: SettingDefault::CropTop() is 25.
namespace SettingDefault {
#define SETTING(type, name, def) \
    inline type name() { return def; }
#include "core/SettingsList.h"
#undef SETTING
}  // namespace SettingDefault

// Puts every setting back to its default (tests; a fresh start).
void ResetSettingsToDefaults();

// Number of coordinate systems that OrientSC indexes (0..11).
constexpr int kCoordSystemCount = 12;

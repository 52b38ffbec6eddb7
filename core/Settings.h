#pragma once
// Program-wide settings: one global variable per key of "Tessamorin.ini",
// holding its built-in default until LoadSettings replaces it. The list,
// with types and defaults, is core/SettingsList.h.
#include <cstdint>
#include <string>

#define SETTING(type, name, def) extern type name;
#include "core/SettingsList.h"
#undef SETTING

// Puts every setting back to its default (tests; a fresh start).
void ResetSettingsToDefaults();

// The user's home directory with a trailing "/" (stands for drive C:).
std::string HomeDirectory();

// Number of coordinate systems that OrientSC indexes (0..11).
constexpr int kCoordSystemCount = 12;

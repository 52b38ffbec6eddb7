/*
 * Defines each setting's global at its default and resets them all from the same list.
 */
#include "core/Settings.h"

#include <cstdlib>

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    std::string dir = home && *home ? home : "/";
    // dir is never empty here: an unset or empty HOME gives "/".
    if (dir.back() != '/') dir += '/';
    return dir;
}

#define SETTING(type, name, def) type name = def;
#include "core/SettingsList.h"
#undef SETTING

void ResetSettingsToDefaults() {
#define SETTING(type, name, def) name = def;
#include "core/SettingsList.h"
#undef SETTING
}

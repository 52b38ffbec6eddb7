#pragma once
// The models ini file: one section "Image " + image path per image, holding
// the date and time of writing, the six orientation parameters and the
// author. Windows-1251 text with CRLF lines (platform/IniFile.h).
#include "core/OrientationFit.h"

#include <string>

// Writes (or rewrites) the section of ImageName into IniFile, creating the
// file when missing. True when done; raises Exception when the file cannot
// be written, or could not give ImageName back (a character Windows-1251
// lacks, a control character, a blank at either end): the file is then
// left as it was.
bool WriteOrientationIni(const std::string& iniFile, const std::string& imageName, const TOrientation& t);

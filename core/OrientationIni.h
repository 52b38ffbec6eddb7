#pragma once
// The models ini file: one section "Image " + image path per image, holding
// the date and time of writing, the six orientation parameters and the
// author. Windows-1251 text (platform/IniFile.h); the section's name is the
// path's Windows-1251 bytes, compared exactly, so that the same file finds
// its section again and two files whose names differ only in case have two.
#include "core/OrientationFit.h"

#include <string>

// Writes (or rewrites) the section of ImageName into IniFile, creating the
// file when missing, under the file's lock (platform/FileLock.h), so that
// instances of the program writing at once keep each other's sections.
// True when done; raises Exception, leaving the file as it was, when
// IniFile names no file (1115..1118 say what it is: a directory, a FIFO, a
// device, a socket) or leads into a folder that does not exist (1119), the
// lock cannot be had (1110: another instance kept it, or a stop was asked
// while waiting for it), the file cannot be read (1100) or is no ini
// text (1111: an image named by mistake), it cannot be written (1101), or
// it could not give ImageName back (1101: a character Windows-1251 lacks, a
// control character, a blank at either end).
bool WriteOrientationIni(const std::string& iniFile, const std::string& imageName, const TOrientation& t);

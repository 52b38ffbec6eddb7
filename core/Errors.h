#pragma once
// The program's error table: eleven constants, code and message text
// together. A caller copies a constant whole; nobody builds a TError from
// parts. The texts come from the message table (1000 + code).
#include "core/Types.h"

extern const TError errNone;                      // 0
extern const TError errProgramFileMissing;        // 1, "%s" is the file
extern const TError errNomenclatureUnrecognised;  // 2
extern const TError errNomenclatureRange;         // 3
extern const TError errFrameNotFound;             // 4
extern const TError errBitDepth;                  // 5
extern const TError errUnsupportedCompression;    // 6
extern const TError errHistogram;                 // 7
extern const TError errFileNotFound;              // 8
extern const TError errUnsupportedTiffVersion;    // 9
extern const TError errNomenclatureAmbiguous;     // 10

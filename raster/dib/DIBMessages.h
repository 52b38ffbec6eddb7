#pragma once
// Numbers of the message-table entries used by the bitmap (TDIB), its
// streams and the BMP reader and writer (raster/DIB*.cpp, raster/Bmp*.cpp,
// raster/Stream.cpp). Their texts are in English.

constexpr int msgBitCountInvalidFmt = 2000;     // "Bitcount in invalid (%d)"
constexpr int msgPixelFormatInvalid = 2001;     // "PixelFormat in invalid"
constexpr int msgCannotBeMadeFmt = 2002;        // "%s cannot be made"
constexpr int msgOutOfMemory = 2003;            // "Out of memory"
constexpr int msgScanLineRangeFmt = 2004;       // "Index of the scanning line exceeded the range. (%d)"
constexpr int msgCannotAssignFmt = 2005;        // "Cannot assign a %s to a %s"
constexpr int msgCanvasNoDrawing = 2006;        // "Canvas does not allow drawing"
constexpr int msgDIBInvalid = 2007;             // "DIB is invalid"
constexpr int msgStreamReadError = 2008;        // "Stream read error"
constexpr int msgStreamWriteError = 2009;       // "Stream write error"
constexpr int msgFileOpenErrorFmt = 2010;       // "Cannot open file \"%s\". %s"
constexpr int msgFileCreateErrorFmt = 2011;     // "Cannot create file \"%s\". %s"

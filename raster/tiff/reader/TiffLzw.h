#pragma once
// The LZW decoder of TIFF 6.0 (section 13) for one strip.
//
// Codes are read most significant bit first. The code width starts at 9
// bits and grows by one as soon as the next free code reaches 2^width - 1
// (TIFF's "early change": 511, 1023, 2047), up to 12 bits. Code 256 (Clear)
// empties the table back to the 256 single bytes, code 257 ends the strip.
// A code equal to the next free code is the previous string followed by its
// own first byte; after each code but the first after a Clear the table
// gains (previous string, first byte of this one) while it holds fewer than
// 4096 entries.
#include <cstdint>

// Decodes `sourceSize` bytes into at most `destSize` bytes and returns how
// many were written. Stops at the end code, when the output is full or when
// the input holds no whole code any more. A code above the next free code,
// or a first code after a Clear that is not a single byte, raises Exception
// "TIF LZW: invalid opcode.".
int64_t TiffLzwDecode(const uint8_t* source, uint8_t* dest, int64_t sourceSize, int64_t destSize);

#pragma once
// The PackBits decoder (Apple's run-length scheme, TIFF compression 32773).
//
// Each signed control byte n: 0..127 copies the next n + 1 bytes, -1..-127
// repeats the next byte 1 - n times, -128 is skipped.
#include <cstdint>

// Decodes `sourceSize` bytes into at most `destSize` bytes and returns how
// many were written. A run whose bytes lie past the end of the source raises
// EGraphicFormat "TIF file corrupted"; output beyond `destSize` is dropped.
int64_t PackBitsDecode(const uint8_t* source, uint8_t* dest, int64_t sourceSize, int64_t destSize);

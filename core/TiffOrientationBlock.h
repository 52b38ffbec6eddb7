#pragma once
// The private orientation block inside TIFF files the program wrote with the
// header reserve. Every value little-endian whatever the TIFF's byte order;
// Extended is the 10-byte x87 layout.
//
//   B = first tile offset of IFD0 - 0x7800 (0x8800 in our files)
//   B + 0        signature: int32 1024, 2, 2
//   B + 12..71   X0, Y0, A11, A12, A21, A22 as Extended
//   0xB000       number of ground points n (int32)
//   0xB022+64·i  marker int32 7, then X and Y as Extended (i < 320)
#include "core/OrientationFit.h"

#include <cstdint>
#include <istream>
#include <string>

inline constexpr int32_t kTiffBlockBaseShift = 0x7800;
inline constexpr int32_t kTiffPointCountOffset = 0xB000;
inline constexpr int32_t kTiffPointRecordsOffset = 0xB022;
inline constexpr int32_t kTiffPointRecordSize = 64;
inline constexpr int32_t kTiffMaxPoints = 320;

// The base B of the block, or 0 when the stream is not a TIFF, its IFD0 has
// no usable LONG TileOffsets, or any offset or count read lies outside the
// stream (or B would be negative or the block would end outside the stream).
// Reads from the start of the stream; never throws on bad data.
int32_t FindTiffPrivateBlock(std::istream& stream);

// Writes the parameters (WriteTransform) and/or the ground points
// (WritePoints, at most 320) into a file that has the reserved header area.
// False, file untouched, when neither is asked for or the file lacks the
// area. Raises Exception when the file cannot be opened or written.
bool WriteTiffOrientation(const std::string& fileName, const TOrientation& t, const TPointsArray& points,
                          bool writeTransform, bool writePoints);

// True when the block's signature was found: T then holds the parameters
// and Points the stored ground points (empty when the count is outside
// 0..320 or unreadable). False leaves T unchanged and Points empty. Raises
// Exception when the file cannot be opened.
bool ReadTiffOrientation(const std::string& fileName, TOrientation& t, TPointsArray& points);

#pragma once
// The reserved header area of the TIFF files the program writes.
//
// libtiff writes the header at 0, the tiles from 8 on and the directory at
// the end. ReserveTiffHeader moves everything from offset 8 on by Shift
// bytes, puts IFD0 at offset 8 with two private entries added, and leaves
// the rest of the gap zero, so that the orientation block has a fixed place:
//
//   0        header (byte order, 42, IFD0 offset 8)
//   8        IFD0: every entry libtiff wrote plus 2456 (JPEG quality used)
//            and 2457 (= 1, "header area reserved"), in ascending tag order
//   ...      zero bytes
//   0x8800   orientation block (first tile offset - 0x7800)
//   0xB000   ground-point count, records from 0xB022, 64 bytes apart
//   0x10000  the first tile: what libtiff wrote from 8 on, shifted by 65528
#include <cstdint>
#include <string>

// The shift SaveTiff uses: the first tile lands at 65536.
inline constexpr uint32_t kTiffHeaderReserve = 65528;
// Private tags of IFD0, both LONG with one value held in the entry.
inline constexpr uint16_t kTiffTagJpegQualityPrivate = 2456;
inline constexpr uint16_t kTiffTagReservedMark = 2457;

// Byte size of one value of a TIFF field type (TIFF 6.0): 1, 2, 4 or 8;
// -1 for a type it does not know (its entries count as holding the value inline).
int32_t TiffTypeSize(int32_t type);

// Reserves the header area of a tiled classic TIFF (either byte order).
// Returns true when the file was rewritten. Returns false, leaving the file
// untouched, when Shift is outside 1..524287, MoveIFD is false, the file is
// not a classic TIFF or its IFD0 cannot be read, IFD0 has no LONG
// TileOffsets (a stripped file), the file has further directories or
// sub-directories whose offsets this rewrite would not move, the area was
// already reserved, the new IFD0 does not fit in the gap, or a shifted
// offset would no longer fit in 32 bits.
// The new content is written to a temporary file and renamed over the old
// one, so a failure part-way never leaves a corrupt file: it raises
// Exception "Не могу зарезервировать заголовок Tif файла: %s" and the
// original file stays as it was.
bool ReserveTiffHeader(const std::string& fileName, uint32_t shift, bool moveIFD, int32_t quality);

// The same rewrite, written into Dest (created or emptied) as a copy of
// Source, which stays as it is: the TIFF writer reserves the header of the
// file libtiff wrote straight into the file that becomes its result. False,
// with Dest untouched, in the cases ReserveTiffHeader returns false for;
// raises Exception "Не могу зарезервировать заголовок Tif файла: %s" when
// reading or writing fails.
bool ReserveTiffHeaderCopy(const std::string& source, const std::string& dest, uint32_t shift, int32_t quality);

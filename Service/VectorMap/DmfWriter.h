#pragma once
// The DMF file of a vector map: a 32-byte text header, then the body (the
// map record, the layers, parameters and symbols sections, an optional
// extra block and one record per object), optionally deflate-compressed as
// one zlib stream. TVectorMap::SaveDMF writes it through WriteDmfFile.
//
// The file replaces its target only once it is complete: a save that fails
// leaves the previous file as it was and no temporary file behind.
#include <cstdint>
#include <string>

class TVectorMap;

// How DMF files are compressed: 0 not; 1, 2, 3 with zlib level 1, zlib's
// default level or 9. A program-wide value, not a setting of the ini file.
extern uint8_t DMFCompression;

// "Ошибка при сохранении файла: %s": every failed save of a map.
inline constexpr int msgMapSaveErrorFmt = 65294;

// Writes `map` to `fileName`. Throws (std::exception) on any failure.
void WriteDmfFile(const TVectorMap& map, const std::string& fileName, uint8_t compression);

// The 32 header bytes: "DMF Brindlemox Version 1.10" (1.15 with an extra
// block), four blanks and 0x1A; the second blank is "C" when compressed.
std::string DmfHeader(bool hasExtraBlock, bool compressed);

// The zlib level of a compression value; 0 for none.
int DmfZlibLevel(uint8_t compression);

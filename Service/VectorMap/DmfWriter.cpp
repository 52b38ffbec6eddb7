/*
 * Writes the DMF file. The header goes straight to a TMapFile, and the body goes through
 * TDmfOutput at the chosen zlib level. The body is assembled in a TDmfBuffer and flushed in
 * blocks. The steps must run in order: header, output, body, Finish, then Commit.
 */
#include "Service/VectorMap/DmfWriter.h"

#include "Service/VectorMap/DmfWriterBuffer.h"
#include "Service/VectorMap/DmfWriterOutput.h"
#include "Service/VectorMap/DmfWriterRecords.h"
#include "Service/VectorMap/VectorMap.h"

#include <zlib.h>

// The default of 1 gives zlib level 1.
uint8_t DMFCompression = 1;

namespace {

// Object records gather in the staging buffer until more than this many
// bytes wait; then they go to the output in one block.
constexpr size_t kStagingFlushSize = 65536;

// The header's 27 text bytes put the four blanks at indices 27 to 30, so index 28 is the second
// blank.
constexpr size_t kCompressedMarkOffset = 28;

void Flush(TDmfBuffer& staging, TDmfOutput& out) {
    out.Write(staging.Data(), staging.Size());
    staging.Clear();
}

void WriteBody(const TVectorMap& map, TDmfOutput& out) {
    const TDmfIndexes indexes(map);
    TDmfBuffer staging;
    WriteMapRecord(staging, map);
    WriteLayersSection(staging, map, indexes);
    WriteParamsSection(staging, map);
    WriteSymbolsSection(staging, map);
    if (!map.ExtraData.empty()) {
        staging.WriteInt(map.ExtraSize());
        staging.WriteBytes(map.ExtraData.data(), map.ExtraData.size());
    }
    // The map record and the sections go out as one block before any object is written.
    Flush(staging, out);
    for (int32_t i = 0; i < map.ObjectCount(); ++i) {
        WriteObjectRecord(staging, *map.Object(i), indexes);
        // Flushing happens only once the staging buffer exceeds 65536 bytes, so a block can run
        // past that by up to one object record.
        if (staging.Size() > kStagingFlushSize) Flush(staging, out);
    }
    Flush(staging, out);
}

}  // namespace

int DmfZlibLevel(uint8_t compression) {
    switch (compression) {
        case 0: return 0;
        case 1: return 1;
        case 3: return 9;
        // Value 2, and any other unlisted value, uses zlib's default level.
        default: return Z_DEFAULT_COMPRESSION;
    }
}

std::string DmfHeader(bool hasExtraBlock, bool compressed) {
    std::string header = std::string("DMF Brindlemox Version ") + (hasExtraBlock ? "1.15" : "1.10") + "    \x1A";
    if (compressed) header[kCompressedMarkOffset] = 'C';
    return header;
}

void WriteDmfFile(const TVectorMap& map, const std::string& fileName, uint8_t compression) {
    const int level = DmfZlibLevel(compression);
    TMapFile file(fileName);
    // The compressed mark follows the level, so compression 0 writes an unmarked header.
    const std::string header = DmfHeader(!map.ExtraData.empty(), level != 0);
    file.Write(header.data(), header.size());
    TDmfOutput out(file, level);
    WriteBody(map, out);
    // Finish comes before Commit, so everything the output holds is written before the file is
    // synced and handed over.
    out.Finish();
    file.Commit();
}

// The caller's compression value is passed on; DMFCompression is not read here.
void TVectorMap::SaveDMF(const std::string& fileName, uint8_t compression) {
    WriteDmfFile(*this, fileName, compression);
}

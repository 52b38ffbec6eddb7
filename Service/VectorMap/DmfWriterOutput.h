#pragma once
// Where the DMF body goes: straight into the file, or through zlib's deflate
// as one zlib stream (2-byte header, Adler-32 trailer) when compressing.
// Finish must be called to end the stream; every zlib and file failure
// throws std::runtime_error, so a failing last flush is never lost in a
// destructor.
#include "Service/VectorMap/DmfWriterFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TDmfOutput {
public:
    // Level 0 writes the bytes as they are; 1 to 9 is the zlib level, -1
    // zlib's default level.
    TDmfOutput(TMapFile& file, int level);
    ~TDmfOutput();
    TDmfOutput(const TDmfOutput&) = delete;
    TDmfOutput& operator=(const TDmfOutput&) = delete;

    void Write(const void* data, size_t size);
    // Ends the zlib stream and writes what deflate still holds.
    void Finish();

private:
    struct TDeflate;
    void Deflate(int flush);

    TMapFile& file_;
    std::unique_ptr<TDeflate> deflate_;
    std::vector<uint8_t> out_;
};

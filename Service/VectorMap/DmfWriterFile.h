#pragma once
// The file a DMF or MET save writes: a temporary file beside the target that
// replaces the target only when every byte has been written, flushed and the
// file closed without error. Until Commit the target is left as it was; a
// save that fails on the way removes the temporary file.
#include "raster/FileReplacement.h"

#include <cstddef>
#include <string>

class TMapFile {
public:
    // Creates the temporary file. Throws std::runtime_error when it cannot.
    explicit TMapFile(const std::string& target);
    // Closes and removes the temporary file unless committed.
    ~TMapFile();
    TMapFile(const TMapFile&) = delete;
    TMapFile& operator=(const TMapFile&) = delete;

    // Writes all bytes or throws std::runtime_error.
    void Write(const void* data, size_t size);
    // Flushes and closes the file, then renames it over the target. Throws
    // std::runtime_error when any of it fails.
    void Commit();

private:
    [[noreturn]] void Fail(int err) const;

    TFileReplacement replacement_;
    int fd_ = -1;
};

#pragma once
// What the fuzz targets share: a scratch file for readers that only take a
// path, a size limit for images, and the way a target reports a finding.
//
// A target catches the errors its reader is meant to give (Exception and
// its kinds). Anything else is a finding: a sanitizer report, any other
// exception (it escapes and ends the process), a broken promise checked
// with FuzzCheck, a hang or a huge allocation (libFuzzer's -timeout,
// -rss_limit_mb and -malloc_limit_mb; see fuzz/run.sh).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

// The program opens images of up to 8 GiB whole, so a tiny file with a
// large header legitimately makes it reserve that much (untouched) memory
// before the decoder finds the data missing. Targets skip images whose
// pixels would take more than this, to keep runs fast and inside
// libFuzzer's allocation limit; the size checks themselves are
// covered by the regular tests.
inline constexpr int64_t kMaxImageBytes = int64_t{16} << 20;

// A fixed path per process and extension (parallel fuzz processes never
// share one), removed when the process ends normally. In /dev/shm where
// there is one: the writers sync what they write, which costs nothing in
// memory and a great deal on disk.
inline std::string ScratchPath(const std::string& extension) {
    static const std::string base = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/tessamorin-fuzz-" + std::to_string(::getpid());
    return base + extension;
}

// Writes the input to the scratch file of this extension; returns its path.
inline std::string WriteScratch(const uint8_t* data, size_t size, const std::string& extension) {
    const std::string path = ScratchPath(extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    static struct TScratchFiles {
        std::vector<std::string> Paths;
        ~TScratchFiles() {
            for (const std::string& p : Paths) std::remove(p.c_str());
        }
    } written;
    if (std::find(written.Paths.begin(), written.Paths.end(), path) == written.Paths.end()) written.Paths.push_back(path);
    return path;
}

// A promise of the reader that the input broke: a finding.
#define FuzzCheck(condition)                                                                   \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

}  // namespace fuzz

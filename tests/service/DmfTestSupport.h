#pragma once
// Byte strings for the DMF tests, built here from the layout rather than by
// the writer's own code, and a saved map's file.
#include "Service/VectorMap/DmfWriter.h"
#include "Service/VectorMap/VectorMap.h"
#include "platform/Cp1251.h"
#include "tests/support/DmfTestReader.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>

namespace dmftest {

inline std::string I32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
inline std::string B(uint8_t v) { return std::string(1, static_cast<char>(v)); }
inline std::string Zeros(size_t n) { return std::string(n, '\0'); }
// A short text of UTF-8 `s` in Windows-1251.
inline std::string Short(const std::string& s) {
    const std::string cp = Utf8ToCp1251(s);
    return B(static_cast<uint8_t>(cp.size())) + cp;
}
inline std::string WithLength(const std::string& s) { return I32(static_cast<int32_t>(s.size())) + s; }

inline T3DPoint P3(Extended x, Extended y, Extended z = 0, int32_t code = 0) { return T3DPoint{code, x, y, z}; }

// Saves `map` uncompressed or with `compression` and returns the file's bytes.
inline std::string SavedBytes(TVectorMap& map, uint8_t compression = 0) {
    TempDir dir;
    const uint8_t saved = DMFCompression;
    DMFCompression = compression;
    map.SaveToFile(dir.File("map.dmf"), mffDMF);
    DMFCompression = saved;
    return dir.Read("map.dmf");
}

// While it lives, writing a file beyond `bytes` fails with EFBIG (the
// signal that would end the process is ignored), as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &oldAction_);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction oldAction_ {};
    rlimit saved_{};
};

}  // namespace dmftest

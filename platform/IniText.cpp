#include "platform/IniText.h"

#include "platform/Cp1251.h"
#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every byte may stand inside a line or is a CR or LF, and every CR but a
// last one stands right before an LF. Written without an early exit and
// with byte-wide operations, so that the compiler vectorises it (32 bytes
// at a time where the processor has AVX2): a models ini of 20 000 images
// holds some 5 MB.
__attribute__((target_clones("avx2", "default"))) bool IniBytesAndLineEnds(std::string_view bytes) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    auto badByte = [](uint8_t c) {
        return static_cast<uint8_t>(!IsIniLineByte(static_cast<char>(c)) & (c != '\r') & (c != '\n'));
    };
    uint8_t bad = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        bad |= badByte(b[i]) | static_cast<uint8_t>((b[i] == '\r') & (b[i + 1] != '\n'));
    if (n > 0) bad |= badByte(b[n - 1]);
    return bad == 0;
}

}  // namespace

bool TIniTextCheck::Feed(std::string_view bytes) {
    if (!passed_ || bytes.empty()) return passed_;
    if (crPending_ && bytes.front() != '\n') passed_ = false;
    passed_ = passed_ && IniBytesAndLineEnds(bytes);
    crPending_ = bytes.back() == '\r';
    return passed_;
}

bool IsIniText(std::string_view bytes) {
    TIniTextCheck check;
    check.Feed(bytes);
    return check.Passed();
}

bool IniKeepsText(std::string_view text) {
    const std::string bytes = Utf8ToCp1251(text, '\0');  // a NUL for a character it lacks
    return std::all_of(bytes.begin(), bytes.end(), IsIniLineByte);
}

bool NamesNoIniText(const std::string& fileName) {
    const TFd fd(TryOpenRegularFile(fileName, O_RDONLY));
    if (fd.Get() < 0) {
        // Missing or unreadable: the writer says so itself. Something that
        // is no regular file is refused.
        struct stat st {};
        return ::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    }
    TIniTextCheck check;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;  // cannot be read: the writer says so itself
        if (n == 0) return !check.Passed();
        if (!check.Feed(std::string_view(buffer, static_cast<size_t>(n)))) return true;
    }
}

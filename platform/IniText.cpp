#include "platform/IniText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No byte is a control byte other than TAB, CR and LF, nor DEL, nor 0x98.
// Written without an early exit so that the compiler vectorises it: a
// models ini of 20 000 images holds some 7 MB.
bool AllIniBytes(std::string_view bytes) {
    unsigned bad = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        bad |= static_cast<unsigned>(c < 0x20 && c != '\t' && c != '\r' && c != '\n') |
               static_cast<unsigned>(c == 0x7F) | static_cast<unsigned>(c == 0x98);
    }
    return bad == 0;
}

// Every CR but a last one stands right before an LF.
bool CrOnlyBeforeLf(std::string_view bytes) {
    unsigned bad = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        bad |= static_cast<unsigned>(bytes[i] == '\r') & static_cast<unsigned>(bytes[i + 1] != '\n');
    return bad == 0;
}

}  // namespace

bool TIniTextCheck::Feed(std::string_view bytes) {
    if (!passed_ || bytes.empty()) return passed_;
    if (crPending_ && bytes.front() != '\n') passed_ = false;
    passed_ = passed_ && AllIniBytes(bytes) && CrOnlyBeforeLf(bytes);
    crPending_ = bytes.back() == '\r';
    return passed_;
}

bool IsIniText(std::string_view bytes) {
    TIniTextCheck check;
    check.Feed(bytes);
    return check.Passed();
}

bool NamesNoIniText(const std::string& fileName) {
    // O_NONBLOCK: a pipe of that name must not hold the caller.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        struct stat st {};
        return ::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    }
    struct stat st {};
    bool noIni = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
    if (!noIni && S_ISREG(st.st_mode)) {
        TIniTextCheck check;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;  // cannot be read: the writer says so itself
            if (n == 0) {
                noIni = !check.Passed();
                break;
            }
            if (!check.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
                noIni = true;
                break;
            }
        }
    }
    ::close(fd);
    return noIni;
}

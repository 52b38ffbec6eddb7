#include "platform/PathSpelling.h"

#include "platform/Cp1251.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// Something of that name is there (a dangling link too: it is the name).
bool NameExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string ExistingSpelling(const std::string& path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        // A NUL stands for a character Windows-1251 lacks: then there is
        // no second spelling.
        const std::string bytes = Utf8ToCp1251(name, '\0');
        if (bytes != name && bytes.find('\0') == std::string::npos && !NameExists(out + name)) {
            if (!NameExists(out + bytes)) return out + path.substr(start);
            out += bytes;
        } else {
            out += name;
        }
        if (slash == path.size()) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

#include "ui/CommandLine.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

bool IsPreviewSwitch(const std::string& arg) { return arg.size() == 2 && (arg[0] == '-' || arg[0] == '/') &&
                                                      (arg[1] == 'v' || arg[1] == 'V'); }

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

std::string TrimLeft(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The names in directories, each directory read once and its names sorted,
// to tell whether a text could still grow into the name of an entry.
class TDirectoryNames {
public:
    // Some entry of Dir has a name that starts with Prefix.
    bool AnyStartsWith(const std::string& dir, const std::string& prefix) {
        const std::vector<std::string>& names = NamesOf(dir);
        const auto it = std::lower_bound(names.begin(), names.end(), prefix);
        return it != names.end() && it->starts_with(prefix);
    }

private:
    const std::vector<std::string>& NamesOf(const std::string& dir) {
        auto [it, added] = names_.try_emplace(dir);
        if (!added) return it->second;
        std::error_code ec;
        for (std::filesystem::directory_iterator entry(dir, ec), end; !ec && entry != end; entry.increment(ec))
            it->second.push_back(entry->path().filename().string());
        std::sort(it->second.begin(), it->second.end());
        return it->second;
    }

    std::map<std::string, std::vector<std::string>> names_;
};

// The shell splits a path at a blank only where the path goes on after a
// blank: a text (the pieces joined so far) can still grow into a path only
// when some entry of its directory starts with its last part and a blank.
// A piece that names nothing thus ends its run at once, and joining stays
// linear in the number of arguments.
bool CanGrowIntoAPath(const std::string& text, TDirectoryNames& dirs) {
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return dirs.AnyStartsWith(".", text + " ");
    return dirs.AnyStartsWith(slash == 0 ? "/" : text.substr(0, slash), text.substr(slash + 1) + " ");
}

// The end (exclusive) of the shortest run of pieces from `first` on whose
// blank-joined text names an existing file; 0 when there is none.
size_t JoinedFileEnd(const std::vector<std::string>& pieces, size_t first, TDirectoryNames& dirs,
                     std::string& path) {
    std::string joined;
    for (size_t i = first; i < pieces.size(); ++i) {
        joined += (i == first ? "" : " ") + pieces[i];
        if (FileExists(Trim(joined))) {
            path = Trim(joined);
            return i + 1;
        }
        if (!CanGrowIntoAPath(TrimLeft(joined), dirs)) return 0;
    }
    return 0;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    // Found files by the argument that gave them: a joined path keeps the
    // place of its first piece among the others.
    std::map<size_t, std::string> found;
    std::vector<std::string> pieces;
    std::vector<size_t> pieceArgs;  // the argument of each piece
    for (size_t a = 0; a < args.size(); ++a) {
        if (IsPreviewSwitch(args[a])) {
            result.PreviewOnly = true;
        } else if (FileExists(args[a])) {
            found[a] = Absolute(args[a]);
        } else {
            pieces.push_back(args[a]);
            pieceArgs.push_back(a);
        }
    }
    TDirectoryNames dirs;
    for (size_t i = 0; i < pieces.size();) {
        std::string path;
        if (const size_t end = JoinedFileEnd(pieces, i, dirs, path)) {
            found[pieceArgs[i]] = Absolute(path);
            i = end;
        } else {
            result.Missing.push_back(pieces[i++]);
        }
    }
    for (auto& entry : found) result.Found.push_back(std::move(entry.second));
    return result;
}

std::string MissingFilesMessage(const std::vector<std::string>& missing) {
    std::string list = "\n";
    const size_t shown = std::min(missing.size(), kMissingFilesShown);
    for (size_t i = 0; i < shown; ++i) list += std::to_string(i + 1) + ". " + missing[i] + "\n";
    if (missing.size() > shown)
        list += Format(MessageText(msgMoreFilesNotFoundFmt), {static_cast<int>(missing.size() - shown)}) + "\n";
    return Format(MessageText(msgFilesNotFoundFmt), {list});
}

namespace {
std::vector<std::string>& Arguments() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

void SetProgramArguments(std::vector<std::string> args) { Arguments() = std::move(args); }

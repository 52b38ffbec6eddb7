#include "ui/SplitPathJoiner.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

// A folder met while joining, known by its identity.
struct TSplitPathJoiner::TFolder {
    std::string Path;  // the path by which it was first reached
    bool Listed = false;
    std::vector<std::string> Names;                          // its entries, sorted, once listed
    std::map<std::string, TFolder*, std::less<>> Subfolders;  // by entry name; nullptr: no folder
    std::map<std::string, bool, std::less<>> Files;           // by entry name: a regular file
};

// Every folder met, each once: what a run asks of a folder is found out
// once, by a path that reaches it.
class TSplitPathJoiner::TFolders {
public:
    TFolders() : root_(Find("/")), current_(Find(".")) {}

    TFolder* Root() const { return root_; }
    TFolder* Current() const { return current_; }

    // The folder named Name in Folder ("" is Folder itself: "a//b"), or
    // nullptr when there is none.
    TFolder* Subfolder(TFolder& folder, const std::string& name) {
        if (name.empty()) return &folder;
        const auto [it, added] = folder.Subfolders.try_emplace(name, nullptr);
        if (added) it->second = Find(PathIn(folder, name));
        return it->second;
    }

    bool IsFile(TFolder& folder, std::string_view name) {
        auto it = folder.Files.find(name);
        if (it == folder.Files.end()) {
            struct stat st;
            const bool file = ::stat(PathIn(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
            it = folder.Files.emplace(std::string(name), file).first;
        }
        return it->second;
    }

    // Some entry of Folder has a name that starts with Prefix.
    bool AnyStartsWith(TFolder& folder, const std::string& prefix) {
        if (!folder.Listed) {
            std::error_code error;
            for (std::filesystem::directory_iterator entry(folder.Path, error), end; !error && entry != end;
                 entry.increment(error))
                folder.Names.push_back(entry->path().filename().string());
            std::sort(folder.Names.begin(), folder.Names.end());
            folder.Listed = true;
        }
        const auto it = std::lower_bound(folder.Names.begin(), folder.Names.end(), prefix);
        return it != folder.Names.end() && it->starts_with(prefix);
    }

private:
    static std::string PathIn(const TFolder& folder, std::string_view name) {
        return (folder.Path == "/" ? "" : folder.Path) + "/" + std::string(name);
    }

    TFolder* Find(const std::string& path) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
        std::unique_ptr<TFolder>& folder = byIdentity_[{st.st_dev, st.st_ino}];
        if (!folder) {
            folder = std::make_unique<TFolder>();
            folder->Path = path;
        }
        return folder.get();
    }

    std::map<std::pair<dev_t, ino_t>, std::unique_ptr<TFolder>> byIdentity_;
    TFolder* root_;
    TFolder* current_;
};

// The text of a run of pieces as it grows: the folder it has reached and
// its last part after that folder. Leading blanks are no part of it.
struct TSplitPathJoiner::TRun {
    TFolder* Folder;  // nullptr: a part before a "/" names no folder
    std::string Last;
    size_t Bytes = 0;       // of the text so far
    bool Started = false;   // a byte other than a blank came
    bool TooLong = false;   // longer than any path can be

    bool Dead() const { return !Folder || TooLong; }

    void Add(std::string_view text, TFolders& folders) {
        for (const char c : text) {
            if (Dead()) return;
            if (!Started) {
                if (c == ' ') continue;
                Started = true;
                if (c == '/') Folder = folders.Root();
                if (Dead()) return;
            }
            if (++Bytes >= PATH_MAX) {
                TooLong = true;
            } else if (c == '/') {
                Folder = folders.Subfolder(*Folder, Last);  // the root's own "/" names it again
                Last.clear();
            } else {
                Last += c;
            }
        }
    }

    // The last part without its trailing blanks, which the joined path
    // leaves out.
    std::string_view LastTrimmed() const {
        const size_t end = Last.find_last_not_of(' ');
        return std::string_view(Last).substr(0, end == std::string::npos ? 0 : end + 1);
    }
};

TSplitPathJoiner::TSplitPathJoiner(const std::vector<std::string>& pieces)
    : pieces_(pieces), folders_(std::make_unique<TFolders>()) {
    std::map<std::string_view, size_t> ids;
    for (const std::string& piece : pieces_) pieceIds_.push_back(ids.try_emplace(piece, ids.size()).first->second);
}

TSplitPathJoiner::~TSplitPathJoiner() = default;

size_t TSplitPathJoiner::JoinedFileEnd(size_t first, std::string& path) {
    TRun run{folders_->Current()};
    std::vector<std::pair<TState, size_t>> visited;  // the run's states, each after its piece
    // A run that went through its pieces without a file: so does every run
    // that reaches one of its states followed by the same pieces. A run
    // that died of its length tells nothing of shorter ones beyond that.
    auto failed = [&](size_t end, bool died) {
        for (const auto& [state, k] : visited) failed_[state] = TOutcome{k, end, died};
        return size_t{0};
    };
    for (size_t i = first; i < pieces_.size(); ++i) {
        if (i > first) run.Add(" ", *folders_);
        run.Add(pieces_[i], *folders_);
        if (run.TooLong) return failed(i - 1, false);
        if (run.Dead()) return failed(i, true);
        const std::string_view name = run.LastTrimmed();
        if (!name.empty() && folders_->IsFile(*run.Folder, name)) {
            std::string joined;
            for (size_t k = first; k <= i; ++k) joined += (k == first ? "" : " ") + pieces_[k];
            path = joined.substr(joined.find_first_not_of(' '));
            path.erase(path.find_last_not_of(' ') + 1);
            return i + 1;
        }
        TState state{run.Folder, run.Last};
        if (FailsAsBefore(state, i)) return 0;
        visited.emplace_back(std::move(state), i);
        // The shell split the path only where it goes on after a blank.
        if (!folders_->AnyStartsWith(*run.Folder, run.Last + " ")) return failed(i, true);
    }
    return failed(pieces_.size() - 1, false);
}

bool TSplitPathJoiner::FailsAsBefore(const TState& state, size_t at) const {
    const auto it = failed_.find(state);
    if (it == failed_.end()) return false;
    const TOutcome& before = it->second;
    const size_t went = before.End - before.K;  // the pieces that run went through after the state
    const size_t left = pieces_.size() - 1 - at;
    if (left <= went) return SamePieces(at + 1, before.K + 1, left);  // and they find no file either
    return before.Died && SamePieces(at + 1, before.K + 1, went);
}

bool TSplitPathJoiner::SamePieces(size_t a, size_t b, size_t count) const {
    return a == b || std::equal(pieceIds_.begin() + static_cast<std::ptrdiff_t>(a),
                                pieceIds_.begin() + static_cast<std::ptrdiff_t>(a + count),
                                pieceIds_.begin() + static_cast<std::ptrdiff_t>(b));
}

#pragma once
// Joins again the pieces of a path that the shell split at blanks: the
// pieces from a first one on, joined with single blanks (blanks at both
// ends trimmed), as far as needed to name an existing file, and only while
// the text joined so far could still grow into a path (some entry of its
// folder starts with its last part and a blank).
//
// The work stays linear in the number of pieces whatever they name. A run
// of pieces goes on only while its text is a path that can be, so never
// beyond PATH_MAX bytes. Each piece is resolved from the folder the run has
// reached, whose entries are read once and which is known by its device and
// inode (a link and the folder it leads to are one), never by walking the
// whole text again. And a run that reaches a state (folder and last part) an
// earlier run failed from, followed by the same pieces, fails at once: 700
// nested folders "x y" with a link "y" to "x y" and the pieces "x", "y/x",
// "y/x", ... would otherwise walk 700 folders from every piece.
//
// Names are bytes, carried as they are.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSplitPathJoiner {
public:
    explicit TSplitPathJoiner(const std::vector<std::string>& pieces);
    ~TSplitPathJoiner();
    TSplitPathJoiner(const TSplitPathJoiner&) = delete;
    TSplitPathJoiner& operator=(const TSplitPathJoiner&) = delete;

    // The end (exclusive) of the shortest run of pieces from First on whose
    // joined text names an existing file, that text in Path; 0 when there
    // is none.
    size_t JoinedFileEnd(size_t first, std::string& path);

private:
    class TFolders;
    struct TFolder;
    struct TRun;
    // What a run from a state (its folder and last part) at piece K did with
    // the pieces after it: found no file up to piece End, and then either
    // could not go on (Died) or had no pieces left.
    struct TOutcome {
        size_t K;
        size_t End;
        bool Died;
    };
    using TState = std::pair<const TFolder*, std::string>;

    bool FailsAsBefore(const TState& state, size_t at) const;
    bool SamePieces(size_t a, size_t b, size_t count) const;

    const std::vector<std::string>& pieces_;
    std::vector<size_t> pieceIds_;  // equal pieces, equal ids
    std::unique_ptr<TFolders> folders_;
    std::map<TState, TOutcome> failed_;
};

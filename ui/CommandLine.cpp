/*
 * Sorts the command-line arguments and holds the program's arguments for later readers. Each
 * argument is either the preview switch, an existing file recorded under its argument index, or a
 * piece of a possibly split path. TSplitPathJoiner then joins runs of pieces: a successful join is
 * stored under its first piece's index and skips the pieces it used, while a piece that starts no
 * join is reported missing. The index-ordered map gives Found in argument order.
 */
#include "ui/CommandLine.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "ui/SplitPathJoiner.h"
#include "ui/UiMessages.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Exactly two characters: "-v" and "/V" are switches, while "-vv" and "--v" are treated as paths.
bool IsPreviewSwitch(const std::string& arg) { return arg.size() == 2 && (arg[0] == '-' || arg[0] == '/') &&
                                                      (arg[1] == 'v' || arg[1] == 'V'); }

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be formed, the argument is kept as given.
    return ec ? path : p.string();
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
    TSplitPathJoiner joiner(pieces);
    for (size_t i = 0; i < pieces.size();) {
        std::string path;
        // A result of 0 means no join starts at piece i. For example, the pieces "My" and
        // "file.txt" naming an existing "My file.txt" return end 2 and skip both pieces.
        if (const size_t end = joiner.JoinedFileEnd(i, path)) {
            found[pieceArgs[i]] = Absolute(path);
            i = end;
        } else {
            result.Missing.push_back(pieces[i++]);
        }
    }
    // The map iterates by ascending argument index.
    for (auto& entry : found) result.Found.push_back(std::move(entry.second));
    return result;
}

std::string MissingFilesMessage(const std::vector<std::string>& missing) {
    std::string list = "\n";
    // With 25 missing names, 20 are listed and a last line counts the other 5.
    const size_t shown = std::min(missing.size(), kMissingFilesShown);
    for (size_t i = 0; i < shown; ++i) list += std::to_string(i + 1) + ". " + missing[i] + "\n";
    if (missing.size() > shown)
        list += Format(MessageText(msgMoreFilesNotFoundFmt), {static_cast<int>(missing.size() - shown)}) + "\n";
    return Format(MessageText(msgFilesNotFoundFmt), {list});
}

namespace {
// Created on first use; it is the only storage behind ProgramArguments and SetProgramArguments.
std::vector<std::string>& Arguments() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

void SetProgramArguments(std::vector<std::string> args) { Arguments() = std::move(args); }

#include "ui/CommandLine.h"

#include "core/Format.h"
#include "core/MessageTable.h"
#include "platform/FileSystem.h"
#include "ui/UiMessages.h"

#include <filesystem>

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

// The end (exclusive) of the shortest run of pieces from `first` on whose
// blank-joined text names an existing file; 0 when there is none.
size_t JoinedFileEnd(const std::vector<std::string>& pieces, size_t first, std::string& path) {
    std::string joined;
    for (size_t i = first; i < pieces.size(); ++i) {
        joined += pieces[i] + " ";
        if (FileExists(Trim(joined))) {
            path = Trim(joined);
            return i + 1;
        }
    }
    return 0;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine result;
    std::vector<std::string> pieces;
    for (const std::string& arg : args) {
        if (IsPreviewSwitch(arg))
            result.PreviewOnly = true;
        else if (FileExists(arg))
            result.Found.push_back(Absolute(arg));
        else
            pieces.push_back(arg);
    }
    for (size_t i = 0; i < pieces.size();) {
        std::string path;
        if (const size_t end = JoinedFileEnd(pieces, i, path)) {
            result.Found.push_back(Absolute(path));
            i = end;
        } else {
            result.Missing.push_back(pieces[i++]);
        }
    }
    return result;
}

std::string MissingFilesMessage(const std::vector<std::string>& missing) {
    std::string list = "\n";
    for (size_t i = 0; i < missing.size(); ++i) list += std::to_string(i + 1) + ". " + missing[i] + "\n";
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

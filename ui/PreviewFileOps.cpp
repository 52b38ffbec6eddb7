/*
 * Implements the preview's paste and delete helpers, which talk to the operator through message
 * boxes. PasteFiles works out every target first, clears leftovers beside them, then copies or
 * moves each file in order. It asks before replacing a file and stops at the first failure.
 * FileStamp formats the two files shown in that question. ConfirmDelete asks once for the whole
 * batch, and DeleteFiles then removes the files and reports which paths are gone.
 */
#include "ui/PreviewFileOps.h"

#include "batch/RunLeftovers.h"
#include "core/FileUtils.h"
#include "core/Format.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "ui/FileListControls.h"
#include "ui/PreviewListing.h"
#include "ui/PreviewMessages.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace {

void ShowError(const std::string& text) {
    ShowMessageBox(text, MessageText(msgPreviewErrorCaption), TMsgDlgType::Error, mbOK);
}

bool AskYes(const std::string& text) {
    return ShowMessageBox(text, MessageText(msgAttention), TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// Whether pasting `source` as `target` would put a file onto itself.
bool SameAsSource(const std::string& source, const std::string& target) {
    return source == target || SameFile(source, target);
}

bool PasteOne(const std::string& source, const std::string& target, bool cutMode) {
    if (cutMode) return WithReadOnlyCleared(source, [&] { return MoveFileReplace(source, target, true); });
    return CopyFileReplace(source, target, true);
}

}  // namespace

std::string FileStamp(const std::string& path) {
    struct stat st {};
    // When stat fails, the path is returned alone, with no size or time.
    if (::stat(path.c_str(), &st) != 0) return path;
    const auto time = std::chrono::system_clock::from_time_t(st.st_mtime);
    return path + "  " + std::to_string(st.st_size) + " " + previewtext::kBytes + "  " + FormatShortDate(time) + " " +
           FormatLongTime(time);
}

void PasteFiles(const std::vector<std::string>& paths, const std::string& targetDir, bool cutMode) {
    const std::string dir = WithTrailingSlash(targetDir);
    std::vector<std::string> targets;
    // Each target keeps its source's file name in the target directory, so targets[i] always
    // belongs to paths[i].
    for (const std::string& source : paths) targets.push_back(dir + FileNameOf(source));
    RemoveLeftoversBeside(targets);  // what a paste that was killed left there
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& source = paths[i];
        const std::string& target = targets[i];
        // A file that would land on itself is skipped without a question.
        if (SameAsSource(source, target)) continue;
        // The question is asked only when both files exist. A source that has vanished goes
        // straight on to PasteOne.
        if (FileExists(target) && FileExists(source) &&
            !AskYes(Format(MessageText(msgPreviewReplaceFmt),
                           {"\n" + FileStamp(source) + "\n", "\n" + FileStamp(target)})))
            continue;
        if (!PasteOne(source, target, cutMode)) {
            ShowError(Format(MessageText(cutMode ? msgPreviewMoveFailedFmt : msgPreviewCopyFailedFmt),
                             {source, targetDir}));
            // Files pasted before the failure stay where they are, and the files after it are not
            // tried.
            return;
        }
    }
}

bool ConfirmDelete(const std::vector<std::string>& paths) {
    if (paths.empty()) return false;
    if (paths.size() == 1) return AskYes(Format(MessageText(msgPreviewDeleteOneFmt), {paths.front()}));
    // The question for several files names the first path's folder as the folder of all of them.
    const std::string dir = std::filesystem::path(paths.front()).parent_path().string();
    return AskYes(Format(MessageText(msgPreviewDeleteManyFmt), {static_cast<int>(paths.size()), dir}));
}

std::vector<std::string> DeleteFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> gone;
    for (const std::string& path : paths) {
        // A path that no longer exists counts as gone without any delete.
        if (FileExists(path)) {
            if (!WithReadOnlyCleared(path, [&] { return DeleteFileNoThrow(path); })) {
                ShowError(Format(MessageText(msgPreviewCannotDeleteFmt), {path}));
                // The return holds only the paths removed before this one; the failing path and
                // those after it are left out.
                return gone;
            }
        }
        gone.push_back(path);
    }
    return gone;
}

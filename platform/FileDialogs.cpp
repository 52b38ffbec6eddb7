/*
 * One hook, kept in a function-local static, serves all three dialogs: each public function passes
 * its kind and request to Ask, which answers nullopt while no hook is set. The directory picker
 * sends only Title and InitialDir, leaving Filter, FileName and DefaultExt empty.
 */
#include "platform/FileDialogs.h"

namespace {
TFileDialogHook& Hook() {
    static TFileDialogHook hook;
    return hook;
}

std::optional<std::string> Ask(TFileDialogKind kind, const TFileDialogRequest& request) {
    if (!Hook()) return std::nullopt;
    return Hook()(kind, request);
}
}  // namespace

void SetFileDialogHook(TFileDialogHook hook) { Hook() = std::move(hook); }

std::optional<std::string> ShowOpenFileDialog(const TFileDialogRequest& request) {
    return Ask(TFileDialogKind::Open, request);
}

std::optional<std::string> ShowSaveFileDialog(const TFileDialogRequest& request) {
    return Ask(TFileDialogKind::Save, request);
}

std::optional<std::string> SelectDirectoryDialog(const std::string& title, const std::string& startDir) {
    return Ask(TFileDialogKind::Directory, {.Title = title, .InitialDir = startDir});
}

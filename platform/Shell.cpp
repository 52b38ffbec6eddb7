/*
 * Hands each request to the installed hook with its kind, file or link; with no hook both give
 * false.
 */
#include "platform/Shell.h"

namespace {
TShellOpenHook& Hook() {
    static TShellOpenHook hook;
    return hook;
}
}  // namespace

void SetShellOpenHook(TShellOpenHook hook) { Hook() = std::move(hook); }

bool ShellOpenFile(const std::string& path) { return Hook() && Hook()(TShellTarget::File, path); }

bool ShellOpenUrl(const std::string& url) { return Hook() && Hook()(TShellTarget::Url, url); }

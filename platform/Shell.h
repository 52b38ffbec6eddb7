#pragma once
// Opening a file with the desktop's program for its type, or a link (a mail
// link opens a new message in the mail program), behind a hook: the Qt
// application installs QDesktopServices.
#include <functional>
#include <string>

enum class TShellTarget { File, Url };

using TShellOpenHook = std::function<bool(TShellTarget kind, const std::string& target)>;

void SetShellOpenHook(TShellOpenHook hook);

// False when nothing could open it (or no hook is installed).
bool ShellOpenFile(const std::string& path);
bool ShellOpenUrl(const std::string& url);

#pragma once
// Message boxes and the text clipboard, behind hooks: the Qt application
// installs QMessageBox and QClipboard; tests install scripted answers.
#include <functional>
#include <string>

// Custom: a box without an icon.
enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum TMsgDlgButton : unsigned { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

using TMessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons)>;
using TClipboardHook = std::function<bool(const std::string& text)>;

void SetMessageBoxHook(TMessageBoxHook hook);
// Shows a message box; without a hook the text goes to standard error and the
// answer is the first button offered (OK, else Yes).
int ShowMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons);

void SetClipboardHook(TClipboardHook hook);
// Puts text on the clipboard; false when there is no clipboard or it failed.
bool SetClipboardText(const std::string& text);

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

// The window that owns a box: the window active when it shows (the
// default), none (a box of its own, as when the program closes), or a
// given window, an opaque handle here (a QWidget* in the program:
// platform/qt/QtServices.h makes one with BoxOwnedBy).
struct TBoxOwner {
    enum class TKind { ActiveWindow, None, Window };
    TKind Kind = TKind::ActiveWindow;
    const void* Window = nullptr;

    static TBoxOwner NoOwner() { return {TKind::None, nullptr}; }
    bool operator==(const TBoxOwner&) const = default;
};

void SetMessageBoxHook(TMessageBoxHook hook);
// Shows a message box owned by the active window; without a hook the text
// goes to standard error and the answer is the first button offered (OK,
// else Yes).
int ShowMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons);
// The same with the given owner.
int ShowMessageBox(const TBoxOwner& owner, const std::string& text, const std::string& caption, TMsgDlgType type,
                   unsigned buttons);
// The owner of the box being shown, for the hook (ActiveWindow outside one).
const TBoxOwner& MessageBoxOwner();
// What Esc answers in a box with these buttons: Cancel, else No, else the
// first button offered (Yes, OK).
int EscapeAnswer(unsigned buttons);
// Nobody is at the desktop to answer a box (a signal asked the program to
// end): while on, a box is not shown; its caption and text go to standard
// error and it is answered as Esc would answer it.
void SetBoxesUnattended(bool on);

void SetClipboardHook(TClipboardHook hook);
// Puts text on the clipboard; false when there is no clipboard or it failed.
bool SetClipboardText(const std::string& text);

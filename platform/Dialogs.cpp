/*
 * Keeps the box hook, the clipboard hook, the unattended flag and the current box owner as
 * function-local statics, each made on first use. ShowMessageBox answers an unattended box on
 * standard error with the Esc answer. Otherwise it sets the owner for the call, so a hook can read
 * it through MessageBoxOwner, then asks the hook or falls back to standard error.
 */
#include "platform/Dialogs.h"

#include <iostream>

namespace {
TMessageBoxHook& BoxHook() {
    static TMessageBoxHook hook;
    return hook;
}
TClipboardHook& ClipHook() {
    static TClipboardHook hook;
    return hook;
}

bool& BoxesUnattended() {
    static bool unattended = false;
    return unattended;
}

TBoxOwner& CurrentOwner() {
    static TBoxOwner owner;
    return owner;
}

// The owner of the box being shown, put back when it closes (a box may show
// while another waits for its answer).
class TOwnerScope {
public:
    explicit TOwnerScope(const TBoxOwner& owner) : saved_(CurrentOwner()) { CurrentOwner() = owner; }
    ~TOwnerScope() { CurrentOwner() = saved_; }
    TOwnerScope(const TOwnerScope&) = delete;
    TOwnerScope& operator=(const TOwnerScope&) = delete;

private:
    TBoxOwner saved_;
};

}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) { BoxHook() = std::move(hook); }

const TBoxOwner& MessageBoxOwner() { return CurrentOwner(); }

// Checked in this order: mbYes|mbNo has no Cancel and answers mrNo; mbOK alone reaches the end and
// answers mrOk.
int EscapeAnswer(unsigned buttons) {
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbYes) return mrYes;
    return mrOk;
}

void SetBoxesUnattended(bool on) { BoxesUnattended() = on; }

int ShowMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons) {
    return ShowMessageBox(TBoxOwner{}, text, caption, type, buttons);
}

int ShowMessageBox(const TBoxOwner& owner, const std::string& text, const std::string& caption, TMsgDlgType type,
                   unsigned buttons) {
    // Checked before the owner is set, so an unattended box neither reaches the hook nor changes
    // MessageBoxOwner.
    if (BoxesUnattended()) {
        std::cerr << caption << ": " << text << std::endl;
        return EscapeAnswer(buttons);
    }
    const TOwnerScope scope(owner);
    if (BoxHook()) return BoxHook()(text, caption, type, buttons);
    std::cerr << caption << ": " << text << '\n';
    // mbYes|mbNo answers mrYes; mbCancel alone offers neither OK nor Yes and answers mrCancel.
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    return mrCancel;
}

void SetClipboardHook(TClipboardHook hook) { ClipHook() = std::move(hook); }

bool SetClipboardText(const std::string& text) { return ClipHook() ? ClipHook()(text) : false; }

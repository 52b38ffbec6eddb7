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
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) { BoxHook() = std::move(hook); }

int ShowMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons) {
    if (BoxHook()) return BoxHook()(text, caption, type, buttons);
    std::cerr << caption << ": " << text << '\n';
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    return mrCancel;
}

void SetClipboardHook(TClipboardHook hook) { ClipHook() = std::move(hook); }

bool SetClipboardText(const std::string& text) { return ClipHook() ? ClipHook()(text) : false; }

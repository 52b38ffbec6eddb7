/*
 * Shows a message in an error box that has only an OK button and is captioned with kProductLine.
 */
#include "ui/ErrorBox.h"

#include "platform/Dialogs.h"

#include "ui/Version.h"

void ShowApplicationError(const std::string& message) {
    ShowMessageBox(message, kProductLine, TMsgDlgType::Error, mbOK);
}

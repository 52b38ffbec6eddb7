/*
 * Shows a modal QMessageBox for the platform's message-box hook. The dialog type picks the icon,
 * and the bit set of buttons picks which rows of the button table appear. Each added button
 * carries its TModalResult as a property, which is read back after exec. The owner window comes
 * from MessageBoxOwner.
 */
#include "platform/qt/QtServices.h"

#include "platform/qt/ShownText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::Warning: return QMessageBox::Warning;
        case TMsgDlgType::Error: return QMessageBox::Critical;
        case TMsgDlgType::Information: return QMessageBox::Information;
        case TMsgDlgType::Confirmation: return QMessageBox::Question;
        case TMsgDlgType::Custom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

struct TButtonDef {
    TMsgDlgButton Button;
    const char* Text;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
};

// In the order the buttons stand in the box.
const TButtonDef kButtons[] = {
    {mbYes, "Да", QMessageBox::YesRole, mrYes},
    {mbNo, "Нет", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "Отмена", QMessageBox::RejectRole, mrCancel},
};

QWidget* OwnerWindow(const TBoxOwner& owner) {
    switch (owner.Kind) {
        case TBoxOwner::TKind::ActiveWindow: return QApplication::activeWindow();
        case TBoxOwner::TKind::None: return nullptr;
        // BoxOwnedBy stores the QWidget in this handle, and the cast takes it back out.
        case TBoxOwner::TKind::Window: return static_cast<QWidget*>(const_cast<void*>(owner.Window));
    }
    return nullptr;
}

}  // namespace

TBoxOwner BoxOwnedBy(QWidget* window) {
    return window ? TBoxOwner{TBoxOwner::TKind::Window, window} : TBoxOwner::NoOwner();
}

int QtMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, unsigned buttons) {
    // When no buttons are asked for, a lone OK is shown, so the box has a button to close with.
    if (buttons == 0) buttons = mbOK;
    QMessageBox box(IconOf(type), ShownText(caption), ShownText(text), QMessageBox::NoButton,
                    OwnerWindow(MessageBoxOwner()));
    QAbstractButton* first = nullptr;
    QAbstractButton* escape = nullptr;
    for (const TButtonDef& def : kButtons) {
        if (!(buttons & def.Button)) continue;
        QPushButton* b = box.addButton(QString::fromUtf8(def.Text), def.Role);
        b->setProperty("modalResult", static_cast<int>(def.Result));
        if (!first) first = b;
        // The escape button is the one whose result EscapeAnswer names for this button set, and
        // the first button added becomes the default.
        if (def.Result == EscapeAnswer(buttons)) escape = b;
    }
    box.setDefaultButton(static_cast<QPushButton*>(first));
    box.setEscapeButton(escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // When the box is closed without a click (Esc or the window's close), the escape button's
    // result stands.
    if (!clicked) clicked = escape;
    return clicked->property("modalResult").toInt();
}

/*
 * Builds the parts both settings dialogs share: the frame with a white header strip and help
 * button, the bottom button row, and the showing of a refused field. BuildDialogFrame puts the
 * strip from MakeHeaderStrip on top and returns the body layout for the dialog's own controls. The
 * dialog's button pointers are filled through the reference parameters.
 */
#include "ui/SettingsDialogParts.h"

#include "platform/Dialogs.h"
#include "platform/qt/InterfaceFont.h"
#include "platform/qt/WidgetNames.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

void ShowRefusal(const ERefusedField& refusal) {
    ShowApplicationError(refusal.Message());
    if (QWidget* field = refusal.Field()) {
        // Focus first, then selectAll, so that typing replaces the whole refused text; only a
        // QLineEdit gets its text selected.
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    }
}

namespace {

QWidget* MakeHeaderStrip(const QString& question, QPushButton*& btnHelp) {
    auto* strip = new QWidget;
    strip->setObjectName("pnlHeader");
    // Without auto-fill the palette's white Window colour would not be painted behind the strip.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    auto* label = Named(new QLabel(question), "lblHeader");
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    btnHelp = Named(new QPushButton("Помощь..."), "btnHelp");
    btnHelp->setFocusPolicy(Qt::ClickFocus);  // the Tab key skips it
    // Not an auto-default button, so Enter still presses Ok even while this button has focus.
    btnHelp->setAutoDefault(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 5, 8, 5);
    row->addWidget(label, 1);
    row->addWidget(btnHelp);
    return strip;
}

}  // namespace

QVBoxLayout* BuildDialogFrame(QDialog* dialog, QSize clientSize, const QString& question, QPushButton*& btnHelp) {
    // A fixed size, so the laid-out controls are never stretched.
    dialog->setFixedSize(clientSize);
    dialog->setFont(InterfaceFont());
    auto* window = new QVBoxLayout(dialog);
    // No outer margins, so the strip reaches the dialog's edges; the body has its own margins.
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(MakeHeaderStrip(question, btnHelp));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(4, 4, 4, 6);
    body->setSpacing(4);
    window->addLayout(body);
    return body;
}

QWidget* MakeButtonRow(QPushButton*& btnOk, QPushButton*& btnCancel, QPushButton* left) {
    auto* buttons = new QWidget;
    btnOk = Named(new QPushButton("Ок"), "btnOk");
    btnCancel = Named(new QPushButton("Отмена"), "btnCancel");
    // Only Ok is the default button, so Enter presses Ok wherever the focus is.
    btnCancel->setAutoDefault(false);
    btnOk->setDefault(true);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    if (left) {
        left->setAutoDefault(false);
        row->addWidget(left);
    }
    // The stretch pushes Ok and Cancel to the right edge.
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    return buttons;
}

#pragma once
// Parts the two settings dialogs build from: the window with its white
// header strip and help button, the button row, the error box that refuses
// a field, and the guard of their handlers.
#include "core/Exception.h"
#include "ui/ErrorBox.h"

#include <QSize>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

class QDialog;
class QPushButton;
class QVBoxLayout;

// A control whose text the dialog refuses, and why.
class ERefusedField : public Exception {
public:
    ERefusedField(QWidget* field, std::string message) : Exception(std::move(message)), field_(field) {}
    QWidget* Field() const { return field_; }

private:
    QWidget* field_;
};

// Shows the refusal's message and puts the keyboard focus on the field, its
// text selected, so that the operator can correct it at once.
void ShowRefusal(const ERefusedField& refusal);

// The window of a settings dialog with a fixed client area (a dialog border):
// a white strip at the top with the question on the left and `btnHelp`
// "Помощь..." on the right, which the Tab key skips; the body below. Returns
// the body's layout.
QVBoxLayout* BuildDialogFrame(QDialog* dialog, QSize clientSize, const QString& question, QPushButton*& btnHelp);

// The bottom row: `left` (if any) on the left, `btnOk` "Ок" (the default
// button) and `btnCancel` "Отмена" on the right.
QWidget* MakeButtonRow(QPushButton*& btnOk, QPushButton*& btnCancel, QPushButton* left = nullptr);

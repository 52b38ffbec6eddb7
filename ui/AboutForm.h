#pragma once
// TAboutForm, the about box: the product line, what the program does, a
// mail link and the way into the instruction.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblMailTo;
    QLabel* Label9;
    QPushButton* btnInstruct;
    QPushButton* btnOk;

    // mrOk or mrCancel.
    int ShowModal();
    void btnOkClick();
    // Closes the box, then shows the instruction window.
    void btnInstructClick();
    // A new message in the desktop's mail program.
    void lblMailToClick();
};

extern TAboutForm* AboutForm;

// The contact address of lblMailTo.
inline constexpr const char* kContactMail = "quorvalance@example.org";

#pragma once
// TFormInfo, the instruction window: shows "Instruction.rtf" from the
// program directory, read again at every showing so that an edited file is
// seen the next time.
#include <QWidget>
#include <string>

class QPushButton;
class QTextEdit;

class TFormInfo : public QWidget {
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    QTextEdit* redInstr;
    QPushButton* btnClose;

    // Loads the instruction; a missing file shows "Файл не найден: %s", a
    // broken one what is wrong with it, in the window itself.
    void FormShow();
    // Loads the instruction from an explicit file.
    void LoadInstruction(const std::string& path);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Centre();
    void FitOuterSize();

    bool outerSizeFitted_ = false;
};

extern TFormInfo* FormInfo;

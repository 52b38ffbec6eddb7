#include "ui/PreviewForm.h"

#include "ui/MainForm.h"

#include <QCloseEvent>

TPreviewForm* PreviewForm = nullptr;

TPreviewForm::TPreviewForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("PreviewForm");
    setWindowTitle("Просмотр");
}

void TPreviewForm::ShowFiles(const std::string&, const std::string&, const std::vector<TWorkEntry>*,
                             const std::vector<std::string>*, const std::vector<std::string>*, bool, uint8_t) {
    show();
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
    if (MainForm && MainForm->PreviewOnly())
        MainForm->close();
    else if (MainForm)
        MainForm->showNormal();
    event->accept();
}

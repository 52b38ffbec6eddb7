#include "batch/windows/AutoForm.h"

TAutoForm* AutoForm = nullptr;

TAutoForm::TAutoForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("AutoForm");
    setWindowTitle("Обработка файлов");
}

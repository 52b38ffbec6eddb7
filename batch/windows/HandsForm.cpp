#include "batch/windows/HandsForm.h"

THandsForm* HandsForm = nullptr;

THandsForm::THandsForm(QWidget* parent) : QWidget(parent, Qt::Window) { setObjectName("HandsForm"); }

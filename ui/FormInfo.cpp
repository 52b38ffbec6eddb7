#include "ui/FormInfo.h"

TFormInfo* FormInfo = nullptr;

TFormInfo::TFormInfo(QWidget* parent) : QWidget(parent) { setObjectName("FormInfo"); }

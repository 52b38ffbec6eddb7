#pragma once
// The instruction window; the settings dialogs' help buttons show it.
#include <QWidget>

class TFormInfo : public QWidget {
public:
    explicit TFormInfo(QWidget* parent = nullptr);
};

extern TFormInfo* FormInfo;

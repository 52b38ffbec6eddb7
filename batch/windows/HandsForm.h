#pragma once
// THandsForm, the manual orientation window. For now only the window.
#include <QWidget>

class THandsForm : public QWidget {
public:
    explicit THandsForm(QWidget* parent = nullptr);
};

extern THandsForm* HandsForm;

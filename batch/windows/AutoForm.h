#pragma once
// TAutoForm, the window that hosts automatic runs. For now only the window.
#include <QWidget>

class TAutoForm : public QWidget {
public:
    explicit TAutoForm(QWidget* parent = nullptr);
};

extern TAutoForm* AutoForm;

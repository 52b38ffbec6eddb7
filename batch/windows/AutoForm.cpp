/*
 * Builds the window for automatic runs: a panel filling the window with a status bar below it,
 * sized to a fixed size and centred on the primary screen when there is one. Status tip events are
 * caught and shown in the status bar.
 */
#include "batch/windows/AutoForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

// Not set here; null until something assigns it.
TAutoForm* AutoForm = nullptr;

namespace {
constexpr int kWidth = 315;
constexpr int kHeight = 402;
}  // namespace

TAutoForm::TAutoForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AutoForm"));
    setWindowTitle(QString::fromUtf8("Обработка файлов"));
    pnlFrame = new QWidget(this);
    pnlFrame->setObjectName(QStringLiteral("pnlFrame"));
    auto* frameLayout = new QVBoxLayout(pnlFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlFrame, 1);
    // The panel takes all spare height (stretch 1); the status bar keeps its own height.
    layout->addWidget(StatusBar1);
    resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TAutoForm::event(QEvent* event) {
    // Control hints go to the status bar.
    if (event->type() == QEvent::StatusTip) {
        // The event is taken as handled, so it goes no further.
        StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

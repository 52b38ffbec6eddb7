#pragma once
// Window tests: acts on a modal dialog or box as soon as it shows, as an
// operator would (the test's own code is blocked in its exec()).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void WhenModalShows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// The same for the first modal widget of kind Dialog that shows and gets
// the keyboard (a box that an open dialog opens above itself, while that
// dialog's own handler is blocked in the box). A Context given (the dialog
// that may open the box) ends the wait when it goes.
template <class Dialog>
void WhenModalShowsOf(std::function<void(Dialog*)> act, QObject* context = nullptr) {
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!modal || QApplication::activeWindow() != modal) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

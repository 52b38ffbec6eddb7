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

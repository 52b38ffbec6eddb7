#include "platform/qt/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

int gQuitPipe[2] = {-1, -1};
// Set by the first SIGTERM or SIGINT.
volatile sig_atomic_t gEndAsked = 0;

// A second SIGTERM or SIGINT: the signal's default action, ending the
// process once this handler returns (the signal is blocked until then).
bool EndAtOnce(int signal) {
    if (signal == SIGHUP) return false;
    if (!gEndAsked) {
        gEndAsked = 1;
        return false;
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    return true;
}

void OnSignal(int signal) {
    const int saved = errno;
    if (!EndAtOnce(signal)) {
        const char byte = 1;
        // A full pipe already holds a request to end: nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(gQuitPipe[1], &byte, 1);
    }
    errno = saved;
}

void DrainPipe() {
    char bytes[64];
    while (::read(gQuitPipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool IgnoredAtStart(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}

}  // namespace

void InstallQuitSignals(std::function<void()> onQuit) {
    if (gQuitPipe[0] < 0 && ::pipe2(gQuitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(gQuitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit = std::move(onQuit)] {
        DrainPipe();
        onQuit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // One handler at a time: the count of requests is never raced.
    sigemptyset(&action.sa_mask);
    for (const int signal : kQuitSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals)
        if (!IgnoredAtStart(signal)) ::sigaction(signal, &action, nullptr);
}

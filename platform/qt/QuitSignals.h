#pragma once
// The signals that ask a desktop program to end: SIGTERM (a logout, a
// `kill`), SIGHUP (the terminal it was started from closed) and SIGINT
// (Ctrl+C there). By default each ends the process at once, leaving its work
// copies (hundreds of megabytes for one scan) in the temporary folder and its
// settings unsaved. Installed, each calls OnQuit on the window thread
// instead, from the event loop, so that the program ends as its main window's
// close ends it.
//
// The handler itself only writes one byte into a pipe (write is
// async-signal-safe); a socket notifier on the pipe's other end runs OnQuit
// when the event loop (the main loop, a modal dialog's or a run's pumping)
// next looks at its events.
#include <functional>

void InstallQuitSignals(std::function<void()> onQuit);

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
//
// A signal ignored when the program starts (SIGHUP under nohup, SIGINT for a
// job started in the background) stays ignored: whoever started the program
// asked that it outlive the terminal.
//
// A second SIGTERM or SIGINT (after a first one of either) ends the process
// at once, with the signal's default action: the way out when closing is
// stuck in a step that pumps no events. SIGHUP never does so: a logout sends
// it right after SIGTERM, and the terminal and its shell may each send one.
#include <functional>

void InstallQuitSignals(std::function<void()> onQuit);

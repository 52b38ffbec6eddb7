#pragma once
// The application's error box, and the guard every window handler runs in:
// no exception leaves a Qt slot or event handler.
#include <exception>
#include <string>
#include <utility>

// An error box with the application's title as its caption.
void ShowApplicationError(const std::string& message);

// Runs `handler`; whatever it raises is shown in the error box.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        ShowApplicationError(e.what());
    } catch (...) {
        ShowApplicationError("?");
    }
}

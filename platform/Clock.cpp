/*
 * Now returns the hook's time while a hook is set, otherwise the system clock.
 */
#include "platform/Clock.h"

namespace {
std::function<TDateTime()>& Hook() {
    static std::function<TDateTime()> hook;
    return hook;
}
}  // namespace

TDateTime Now() { return Hook() ? Hook()() : std::chrono::system_clock::now(); }

void SetClockHook(std::function<TDateTime()> hook) { Hook() = std::move(hook); }

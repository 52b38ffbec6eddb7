#pragma once
// The message pump behind StopRequested. The Qt application installs
// QCoreApplication::processEvents; without a hook pumping does nothing.
#include <functional>

void SetPumpHook(std::function<void()> hook);
void PumpMessages();

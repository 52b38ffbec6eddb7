/*
 * Sets SIGXFSZ to be ignored for the whole process.
 */
#include "platform/Startup.h"

#include <csignal>

void StartPlatform() { std::signal(SIGXFSZ, SIG_IGN); }

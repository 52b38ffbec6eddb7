#pragma once
// A test whose code could block for ever (a FIFO opened for reading waits for
// a writer) arms a watchdog: when the case still runs after its time, the
// test program names the case on stderr and ends with a failure, so that a
// regression fails instead of hanging the test run.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

class TWatchdog {
public:
    TWatchdog(unsigned seconds, const std::string& what) {
        std::snprintf(Text(), kTextSize, "watchdog: still blocked after %u s: %s\n", seconds, what.c_str());
        std::signal(SIGALRM, Fire);
        ::alarm(seconds);
    }
    ~TWatchdog() { ::alarm(0); }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

private:
    static constexpr size_t kTextSize = 512;
    static char* Text() {
        static char text[kTextSize];
        return text;
    }
    static void Fire(int) {
        (void)!::write(STDERR_FILENO, Text(), std::strlen(Text()));
        ::_exit(3);
    }
};

#pragma once
// A read-only map of a file that another program may cut short while it is
// read. Touching a page past the file's new end raises SIGBUS, which would
// end the program. While a TMapGuard is alive, such a fault inside its range
// is caught instead: a page of zeros takes the lost page's place, the read
// goes on, and Failed() becomes true, so that the reader raises its read
// error at its next check. Any other bus error goes to the handler that was
// installed before the guards.
//
// One thread reads guarded maps: guards are made and ended outside the
// handler only.
#include <csignal>
#include <cstdint>

class TMapGuard {
public:
    TMapGuard(const void* begin, int64_t bytes);
    ~TMapGuard();
    TMapGuard(const TMapGuard&) = delete;
    TMapGuard& operator=(const TMapGuard&) = delete;

    // A page of the range could not be read.
    bool Failed() const { return failed_ != 0; }

private:
    static void OnBusError(int, siginfo_t* info, void*);

    const uint8_t* begin_;
    const uint8_t* end_;
    volatile sig_atomic_t failed_ = 0;
    TMapGuard* next_ = nullptr;  // the guard made before this one
};

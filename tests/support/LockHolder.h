#pragma once
// Another instance of the program holding a file's lock (platform/FileLock.h):
// a child process that takes the lock of FileName, tells the parent so
// through a pipe and holds it until the parent lets go (Let, or the end of
// the object). Held() is false when the child could not take it.
#include "platform/FileLock.h"

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class TLockHolder {
public:
    explicit TLockHolder(const std::string& fileName) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The child never returns into the test: a failure to lock ends
            // it, so that it does not run the rest of the tests a second time.
            try {
                ::close(ready[0]);
                ::close(release[1]);  // so that the parent's closing ends the wait
                TFileLock lock = TFileLock::Acquire(fileName, std::chrono::milliseconds(5000));
                char c = 1;
                (void)!::write(ready[1], &c, 1);
                (void)!::read(release[0], &c, 1);  // until the parent lets go
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char c = 0;
        held_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        release_ = release[1];
    }
    ~TLockHolder() { Let(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;
    bool Held() const { return held_; }
    void Let() {
        if (pid_ <= 0) return;
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

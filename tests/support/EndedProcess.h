#pragma once
// The id of a process that has ended: what the name of a temporary file
// carries when the program that wrote it was killed.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

inline pid_t EndedProcess() {
    pid_t pid = 0;
    char truePath[] = "/bin/true";
    char* argv[] = {truePath, nullptr};
    if (::posix_spawn(&pid, truePath, nullptr, nullptr, argv, environ) != 0) return 0;
    ::waitpid(pid, nullptr, 0);
    return pid;
}

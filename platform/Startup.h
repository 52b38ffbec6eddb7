#pragma once
// What the process needs before anything else runs. `main` and every test
// program call StartPlatform first.
//
// A file-size limit (ulimit -f, or a service started with one) makes the
// kernel send SIGXFSZ to a process whose write would exceed it, and that
// signal ends the process by default: the whole run would stop without a
// word at its first large file. Ignored, the write fails with EFBIG instead,
// the step that wrote reports it like any other write failure, and the run
// goes on.
void StartPlatform();

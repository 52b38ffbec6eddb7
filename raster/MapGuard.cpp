#include "raster/MapGuard.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

TMapGuard* gGuards = nullptr;  // the guards alive, the newest first
struct sigaction gPreviousAction {};
uintptr_t gPageSize = 4096;

}  // namespace

TMapGuard::TMapGuard(const void* begin, int64_t bytes)
    : begin_(static_cast<const uint8_t*>(begin)), end_(begin_ + bytes), next_(gGuards) {
    if (!gGuards) {
        gPageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &gPreviousAction);
    }
    gGuards = this;
}

TMapGuard::~TMapGuard() {
    for (TMapGuard** at = &gGuards; *at; at = &(*at)->next_)
        if (*at == this) {
            *at = next_;
            break;
        }
    if (!gGuards) sigaction(SIGBUS, &gPreviousAction, nullptr);
}

// A bus error inside a guarded range: the file lost the page (it shrank, or
// it could not be read). A private page of zeros is put in its place and the
// faulting read is repeated on it. A bus error elsewhere is not ours: the
// previous handling is put back and the fault repeats under it.
void TMapGuard::OnBusError(int, siginfo_t* info, void*) {
    const auto* at = static_cast<const uint8_t*>(info->si_addr);
    for (TMapGuard* guard = gGuards; guard; guard = guard->next_) {
        if (at < guard->begin_ || at >= guard->end_) continue;
        void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(gPageSize - 1));
        if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            guard->failed_ = 1;
            return;
        }
        break;
    }
    sigaction(SIGBUS, &gPreviousAction, nullptr);
}

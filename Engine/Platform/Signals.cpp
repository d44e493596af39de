/*
 * Keeps the first close request, from a signal or RequestClose, in one atomic int that reads 0
 * when none is pending, until ClearCloseRequest resets it.
 */
#include "platform/Signals.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

std::atomic<int> g_CloseRequest{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnCloseSignal(int sig)
{
    int expected = 0;
    if (!g_CloseRequest.compare_exchange_strong(expected, sig)) {
        // Asked again while the first request is still being handled.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its handler runs, so the default action ends the process on
        // return: SIGINT, then SIGTERM while that is pending, ends it by SIGTERM.
        std::raise(sig);
    }
}

} // namespace

void InstallCloseSignalHandlers()
{
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int PendingCloseRequest() { return g_CloseRequest.load(); }

void RequestClose(int code)
{
    int expected = 0;
    g_CloseRequest.compare_exchange_strong(expected, code);
}

void ClearCloseRequest() { g_CloseRequest.store(0); }

} // namespace platform

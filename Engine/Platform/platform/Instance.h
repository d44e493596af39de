#pragma once
// One running game per per-user folder, and the way a second start reaches
// the running one.
//
// The running instance holds an exclusive lock (flock) on "<folder>/<name>.lock"
// and reads a named pipe "<folder>/<name>.fifo". A second start finds the
// lock taken, writes one byte into the pipe and ends; the running instance
// sees the byte on its next poll and brings its window to the front. The lock
// goes with the process, so a crashed game never blocks the next start.
#include <string>

namespace platform {

class CInstanceLock {
public:
    enum EResult {
        eAcquired,       // this process is the running instance
        eHeldByAnother,  // another process runs the game on this folder
        eUnsupported,    // the folder allows no lock: run without the rule
    };

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    EResult Acquire(const std::wstring& folder, const std::wstring& name);
    void Release();
    bool Owned() const { return mLockFd >= 0; }

    // True once for each request that reached this instance since the last call.
    bool TakeRaiseRequest();

    // Asks the instance running on the folder to come to the front; false
    // when no running instance listens.
    static bool NotifyRunningInstance(const std::wstring& folder, const std::wstring& name);

private:
    int mLockFd = -1;
    int mPipeFd = -1;
};

} // namespace platform

#pragma once
// An auto-reset event: Set lets exactly one Wait through (now, or the next
// one to come); a Set while already set is not counted twice.
#include <condition_variable>
#include <mutex>

namespace platform {

class CAutoResetEvent {
public:
    CAutoResetEvent() = default;
    CAutoResetEvent(const CAutoResetEvent&) = delete;
    CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;

    void Set()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mSignalled = true;
        }
        mCondition.notify_one();
    }
    // Waits without a time-out, then clears the event.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCondition.wait(lock, [this] { return mSignalled; });
        mSignalled = false;
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mSignalled = false;
};

} // namespace platform

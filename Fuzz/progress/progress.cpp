// The loading screen's "progressInfo": the step times decoded, then a
// tracker that read them takes steps and writes its own.
#include "FuzzSupport.h"
#include "LoadProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::World();
    const std::vector<std::uint8_t> bytes(data, data + size);
    DecodeProgressTimes(bytes);
    fuzz::Write("Data/progressInfo", std::string_view(reinterpret_cast<const char*>(data), size));
    {
        CProgressTracker tracker;
        tracker.Load();
        for (int step = 0; step < 8; ++step) tracker.Step();
    }
    fuzz::ForgetLog();
    return 0;
}

#pragma once
// The video library: its log ("videolog.html") and the player that advances
// every clip once per frame.
#include "qelcore/QelLog.h"

#include <vector>

namespace qeldevice { class IAudioDevice; }

namespace qelvideo {

int InitDebugSystemVideo(const wchar_t* folder, const wchar_t* fileName);
void CloseDebugSystemVideo();
void VideoLog(qelcore::ELogLevel level, const std::wstring& message);

// Something the player advances each frame (a clip).
class IVideoClip {
public:
    virtual ~IVideoClip() = default;
    virtual void Advance(float seconds) = 0;
};

class CVideoPlayer {
public:
    CVideoPlayer() = default;
    // Takes the low-level sound device the clips play their sound on.
    int Init(qeldevice::IAudioDevice* sound);
    // Advances every registered clip, unless frozen.
    void Update(float seconds);
    void Frozen() { mFrozen = true; }
    void UnFrozen() { mFrozen = false; }
    bool IsFrozen() const { return mFrozen; }
    void Release() { mClips.clear(); mSound = nullptr; }

    void AddClip(IVideoClip* clip);
    void RemoveClip(IVideoClip* clip);
    qeldevice::IAudioDevice* Sound() const { return mSound; }

private:
    qeldevice::IAudioDevice* mSound = nullptr;
    std::vector<IVideoClip*> mClips;
    bool mFrozen = false;
};

} // namespace qelvideo

#pragma once
// A film clip drawn in the scene (the end-game video, the cinema film).
// Stand-in until Ogg Theora decoding lands: the clip's file must exist (video
// search folders), but nothing is decoded, so a clip has no picture and a
// duration of 0 and ends as soon as it is advanced. Its time advances through
// the core's video player (so freezing the player holds it); a clip made
// without a core advances in Update. The film's sound is a separate named
// sound of the sound system.
#include "qelgame/Models.h"
#include "qelvideo/QelVideo.h"

#include <string>

namespace qelgame {

class CVideoObject3D : public CStaticObject3D, public qelvideo::IVideoClip {
public:
    explicit CVideoObject3D(CGameCore* core = nullptr);
    ~CVideoObject3D() override;
    CVideoObject3D(const CVideoObject3D&) = delete;
    CVideoObject3D& operator=(const CVideoObject3D&) = delete;

    // Negative on failure (the file is missing).
    long CreateClip(int width, int height, const wchar_t* clipName, const wchar_t* file, int extra = 0);
    void Play(int flags = 0);
    void PlayLoop(int flags = 0);
    void Stop(int flags = 0) override;
    bool IsStopped() const { return !mPlaying; }
    float GetDuration() const { return mDuration; }
    float GetTimePosition() const { return mTime; }

    long Update(float seconds, CMouseCursor* cursor) override;
    long Render() override;
    // The player's per-frame advance.
    void Advance(float seconds) override;

    const std::wstring& GetClipName() const { return mClipName; }
    bool HasClip() const { return mCreated; }
    // Engine-internal: the duration a decoder would report (tests).
    void SetDurationForTests(float seconds) { mDuration = seconds > 0.0f ? seconds : 0.0f; }

private:
    qelvideo::CVideoPlayer* Player() const;

    std::wstring mClipName;
    std::wstring mClipFile;
    int mWidth = 0, mHeight = 0;
    float mDuration = 0.0f;
    float mTime = 0.0f;
    bool mCreated = false;
    bool mPlaying = false;
    bool mLoop = false;
    bool mRegistered = false;
};

} // namespace qelgame

#pragma once
// A film clip drawn in the scene (the end-game video, the cinema film): an
// Ogg Theora file read through the engine file system (video search folders)
// and decoded frame by frame into a texture, shown on a quad of the clip's
// size (interface units) centred on the object's placement. The picture
// follows the clip's own clock, which advances through the core's video
// player (so freezing the player holds it); a clip made without a core
// advances in Update. A Vorbis track in the same file plays on the player's
// audio device while the clip plays (when that device is open); the game may
// also play the film's sound as a named sound of its sound system.
//
// A file that exists but holds no Theora stream still makes a clip, with no
// picture and a duration of 0 (it ends as soon as it is advanced); that is
// logged with the file's name.
#include "qelcore/RenderTypes.h"
#include "qelgame/Models.h"
#include "qelvideo/QelVideo.h"

#include <cstdint>
#include <memory>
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
    // From the start, once / over and over.
    void Play(int flags = 0);
    void PlayLoop(int flags = 0);
    void Stop(int flags = 0) override;
    bool IsStopped() const { return !mPlaying; }
    // Seconds: the end of the last frame, read from the stream.
    float GetDuration() const { return mDuration; }
    float GetTimePosition() const { return mTime; }

    long Update(float seconds, CMouseCursor* cursor) override;
    long Render() override;
    // The player's per-frame advance.
    void Advance(float seconds) override;

    const std::wstring& GetClipName() const { return mClipName; }
    bool HasClip() const { return mCreated; }
    // The frame in the texture (0 = the first), -1 before any; frames per
    // second of the stream (0 without one); the picture's size in texels.
    int GetFrameIndex() const { return mShownFrame; }
    float GetFrameRate() const;
    int GetPictureWidth() const { return mFrame.GetWidth(); }
    int GetPictureHeight() const { return mFrame.GetHeight(); }
    const qelcore::CTexture& GetFrameTexture() const { return mFrame; }
    // The clip's Vorbis track is loaded on the audio device.
    bool HasSound() const { return mSound != 0; }
    // Engine-internal: the duration a decoder would report (tests of clips
    // without a stream).
    void SetDurationForTests(float seconds) { mDuration = seconds > 0.0f ? seconds : 0.0f; }

private:
    struct SDecoder;
    qelvideo::CVideoPlayer* Player() const;
    qeldevice::IAudioDevice* Audio() const;
    void Start(bool loop);
    void ShowTime(float seconds);
    void Rewind();
    void PrepareSound();
    void StartVoice();
    void StopVoice();
    void FollowFreeze();

    std::wstring mClipName;
    std::wstring mClipFile;
    int mWidth = 0, mHeight = 0;
    float mDuration = 0.0f;
    float mTime = 0.0f;
    bool mCreated = false;
    bool mPlaying = false;
    bool mLoop = false;
    bool mRegistered = false;

    std::unique_ptr<SDecoder> mDecoder;
    qelcore::CTexture mFrame;
    int mShownFrame = -1;
    bool mSoundTried = false;
    std::uint32_t mSound = 0;   // the Vorbis track on the audio device
    std::uint32_t mVoice = 0;   // its voice while the clip plays
    bool mVoiceHeld = false;    // paused because the player is frozen
    qeldevice::IAudioDevice* mSoundDevice = nullptr;
};

} // namespace qelgame

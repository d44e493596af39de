#pragma once
// The audio device over SDL2_mixer: sounds are WAV or Ogg Vorbis files
// decoded into chunks, and each voice plays on a mixer channel. When no audio
// device opens (no sound card) Open fails and the game runs silent.
// Long Ogg files (the music, the ambience loops) are kept as they are and
// decoded when first played: decoded, all of them would add seconds to the
// start and over a hundred megabytes, most of it music a run may never play.
#include "device/Devices.h"

#include <map>
#include <vector>

struct Mix_Chunk;

namespace sdldevice {

class CMixerAudio final : public qeldevice::IAudioDevice {
public:
    CMixerAudio() = default;
    ~CMixerAudio() override;
    CMixerAudio(const CMixerAudio&) = delete;
    CMixerAudio& operator=(const CMixerAudio&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return mOpen; }
    std::uint32_t LoadSound(const std::vector<std::uint8_t>& fileBytes) override;
    void FreeSound(std::uint32_t handle) override;
    std::uint32_t Start(std::uint32_t sound, bool loop, float volume, float fadeInSeconds) override;
    void StopVoice(std::uint32_t voice, float fadeOutSeconds) override;
    void PauseVoice(std::uint32_t voice, bool paused) override;
    void SetVoiceVolume(std::uint32_t voice, float volume) override;
    bool VoicePlaying(std::uint32_t voice) const override;
    void PauseAll(bool paused) override;

private:
    struct SVoice {
        int channel = -1;
        bool paused = false;
    };
    struct SSound {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> encoded; // until the first play decodes it
        bool undecodable = false;
    };
    // The channel of a voice still on it, or -1.
    int ChannelOf(std::uint32_t voice) const;
    // The sound's chunk, decoded now when it was deferred; null when it cannot be.
    Mix_Chunk* Chunk(SSound& sound);

    bool mOpen = false;
    bool mAllPaused = false;
    std::map<std::uint32_t, SSound> mSounds;
    std::map<std::uint32_t, SVoice> mVoices;
    std::vector<std::uint32_t> mChannelVoice; // the voice each channel plays, 0 = none
    std::uint32_t mNextSound = 0, mNextVoice = 0;
};

} // namespace sdldevice

#include "MixerAudio.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace sdldevice {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

int MixVolume(float v)
{
    if (!(v > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

// Ogg files from this size on are decoded when first played (about 15 s of
// our mono ambience, a few seconds of music).
constexpr std::size_t kDeferFrom = 96 * 1024;

Mix_Chunk* Decode(const std::vector<std::uint8_t>& fileBytes)
{
    SDL_RWops* rw = SDL_RWFromConstMem(fileBytes.data(), static_cast<int>(fileBytes.size()));
    if (!rw) return nullptr;
    // Closed here rather than by the mixer, which forgets to when it cannot decode.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) QEL_LOG_WARNING(L"A sound cannot be decoded: %ls", qelcore::Utf8ToWide(Mix_GetError()).c_str());
    return chunk;
}

int Millis(float seconds) { return seconds > 0.0f ? static_cast<int>(std::lround(seconds * 1000.0f)) : 0; }

} // namespace

CMixerAudio::~CMixerAudio() { Close(); }

bool CMixerAudio::Open()
{
    if (mOpen) return true;
    // Why there is no sound is told once a run; the sound system says the rest.
    static bool s_Told = false;
    auto fail = [](const char* what, const char* why) {
        if (!s_Told) QEL_LOG_WARNING(L"%ls: %ls", qelcore::Utf8ToWide(what).c_str(), qelcore::Utf8ToWide(why).c_str());
        s_Told = true;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("No audio", SDL_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        fail("No audio device", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kFirstChannels);
    mChannelVoice.assign(kFirstChannels, 0);
    mOpen = true;
    mAllPaused = false;
    return true;
}

void CMixerAudio::Close()
{
    if (!mOpen) return;
    Mix_HaltChannel(-1);
    for (auto& [handle, sound] : mSounds)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    mSounds.clear();
    mVoices.clear();
    mChannelVoice.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mOpen = false;
}

std::uint32_t CMixerAudio::LoadSound(const std::vector<std::uint8_t>& fileBytes)
{
    if (!mOpen || fileBytes.empty() || fileBytes.size() > 0x7FFFFFFFu) return 0;
    SSound sound;
    const bool ogg = fileBytes.size() >= 4 && std::equal(fileBytes.begin(), fileBytes.begin() + 4, "OggS");
    if (ogg && fileBytes.size() >= kDeferFrom) {
        sound.encoded = fileBytes;
    } else {
        sound.chunk = Decode(fileBytes);
        if (!sound.chunk) return 0;
    }
    mSounds[++mNextSound] = std::move(sound);
    return mNextSound;
}

Mix_Chunk* CMixerAudio::Chunk(SSound& sound)
{
    if (!sound.chunk && !sound.undecodable) {
        sound.chunk = Decode(sound.encoded);
        sound.undecodable = sound.chunk == nullptr;
        std::vector<std::uint8_t>().swap(sound.encoded);
    }
    return sound.chunk;
}

void CMixerAudio::FreeSound(std::uint32_t handle)
{
    auto it = mSounds.find(handle);
    if (it == mSounds.end()) return;
    // The mixer halts the channels still playing the chunk before freeing it.
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    mSounds.erase(it);
}

int CMixerAudio::ChannelOf(std::uint32_t voice) const
{
    auto it = mVoices.find(voice);
    if (it == mVoices.end()) return -1;
    const int ch = it->second.channel;
    if (ch < 0 || static_cast<std::size_t>(ch) >= mChannelVoice.size() || mChannelVoice[std::size_t(ch)] != voice)
        return -1;
    return ch;
}

std::uint32_t CMixerAudio::Start(std::uint32_t sound, bool loop, float volume, float fadeInSeconds)
{
    auto it = mSounds.find(sound);
    if (!mOpen || it == mSounds.end()) return 0;
    Mix_Chunk* chunk = Chunk(it->second);
    if (!chunk) return 0;
    // Voices that ended leave their entries behind; drop them now and then.
    if (mVoices.size() > 4 * mChannelVoice.size())
        std::erase_if(mVoices, [&](const auto& v) { return ChannelOf(v.first) < 0 || !Mix_Playing(v.second.channel); });
    const int loops = loop ? -1 : 0;
    auto play = [&] {
        return fadeInSeconds > 0.0f ? Mix_FadeInChannel(-1, chunk, loops, Millis(fadeInSeconds))
                                    : Mix_PlayChannel(-1, chunk, loops);
    };
    int ch = play();
    if (ch < 0 && static_cast<int>(mChannelVoice.size()) < kMaxChannels) {
        // Every channel is busy: the game asked for more voices at once than we had.
        const int more = std::min(kMaxChannels, static_cast<int>(mChannelVoice.size()) * 2);
        Mix_AllocateChannels(more);
        mChannelVoice.resize(static_cast<std::size_t>(more), 0);
        ch = play();
    }
    if (ch < 0 || static_cast<std::size_t>(ch) >= mChannelVoice.size()) return 0;
    Mix_Volume(ch, MixVolume(volume));
    const std::uint32_t voice = ++mNextVoice;
    mChannelVoice[std::size_t(ch)] = voice;
    mVoices[voice] = SVoice{ch, false};
    if (mAllPaused) Mix_Pause(ch);
    return voice;
}

void CMixerAudio::StopVoice(std::uint32_t voice, float fadeOutSeconds)
{
    const int ch = ChannelOf(voice);
    mVoices.erase(voice);
    if (ch < 0) return;
    // The channel may still fade out, but it no longer plays this voice.
    mChannelVoice[std::size_t(ch)] = 0;
    if (fadeOutSeconds > 0.0f && !Mix_Paused(ch)) Mix_FadeOutChannel(ch, Millis(fadeOutSeconds));
    else Mix_HaltChannel(ch);
}

void CMixerAudio::PauseVoice(std::uint32_t voice, bool paused)
{
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    mVoices[voice].paused = paused;
    if (paused) Mix_Pause(ch);
    else if (!mAllPaused) Mix_Resume(ch);
}

void CMixerAudio::SetVoiceVolume(std::uint32_t voice, float volume)
{
    const int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

bool CMixerAudio::VoicePlaying(std::uint32_t voice) const
{
    const int ch = ChannelOf(voice);
    // A paused channel counts as playing.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void CMixerAudio::PauseAll(bool paused)
{
    if (!mOpen || paused == mAllPaused) return;
    mAllPaused = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    for (const auto& [voice, v] : mVoices)
        if (!v.paused && ChannelOf(voice) >= 0) Mix_Resume(v.channel);
    // Channels that were fading out when everything paused just end.
    for (std::size_t ch = 0; ch < mChannelVoice.size(); ++ch)
        if (mChannelVoice[ch] == 0 && Mix_Paused(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
}

} // namespace sdldevice

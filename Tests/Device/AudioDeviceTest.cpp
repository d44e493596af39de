// SDL2_mixer voices on the dummy audio driver (CI has no sound card).
#include "device/Devices.h"
#include "sdldevice/SdlDevices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// A mono 16-bit WAV of a tone.
std::vector<std::uint8_t> Tone(float seconds)
{
    const int rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> wav;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    put(36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000.0 * std::sin(i * 0.125))), 2);
    return wav;
}

} // namespace

TEST(DeviceAudio, VoicesPlayPauseStopAndEndOnTheMixer)
{
    qeldevice::SDevices devices = sdldevice::CreateSdlDevices();
    qeldevice::IAudioDevice* audio = devices.audio.get();
    if (!audio->Open()) GTEST_SKIP() << "no audio device opens here (SDL_AUDIODRIVER=dummy gives one)";
    EXPECT_TRUE(audio->IsOpen());
    EXPECT_EQ(audio->LoadSound({'n', 'o', 'p', 'e'}), 0u);
    const std::uint32_t shortTone = audio->LoadSound(Tone(0.1f));
    const std::uint32_t longTone = audio->LoadSound(Tone(2.0f));
    ASSERT_NE(shortTone, 0u);
    ASSERT_NE(longTone, 0u);

    const std::uint32_t loop = audio->Start(longTone, true, 0.5f, 0.2f);
    const std::uint32_t once = audio->Start(longTone, false, 1.0f, 0.0f);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_TRUE(audio->VoicePlaying(loop));
    audio->PauseVoice(loop, true);
    EXPECT_TRUE(audio->VoicePlaying(loop)); // a paused voice is still alive
    audio->StopVoice(once, 0.5f);
    EXPECT_FALSE(audio->VoicePlaying(once)); // fading out, but no longer the game's voice
    audio->PauseAll(true);
    audio->PauseAll(false);
    EXPECT_TRUE(audio->VoicePlaying(loop));

    // A one-shot ends by itself.
    const std::uint32_t blip = audio->Start(shortTone, false, 1.0f, 0.0f);
    ASSERT_NE(blip, 0u);
    for (int i = 0; i < 200 && audio->VoicePlaying(blip); ++i) SDL_Delay(10);
    EXPECT_FALSE(audio->VoicePlaying(blip));
    EXPECT_TRUE(audio->VoicePlaying(loop));

    audio->FreeSound(longTone); // its voices go with it
    EXPECT_FALSE(audio->VoicePlaying(loop));
    audio->Close();
    EXPECT_FALSE(audio->IsOpen());
    EXPECT_EQ(audio->Start(shortTone, false, 1.0f, 0.0f), 0u);
}

// Long Ogg files (the music) are decoded on their first play: they load at
// once, play when asked, and a long file that turns out undecodable plays
// nothing, every time it is asked for.
TEST(DeviceAudio, LongOggFilesDecodeWhenFirstPlayed)
{
    qeldevice::SDevices devices = sdldevice::CreateSdlDevices();
    qeldevice::IAudioDevice* audio = devices.audio.get();
    if (!audio->Open()) GTEST_SKIP() << "no audio device opens here (SDL_AUDIODRIVER=dummy gives one)";
    std::ifstream in(DUSK_SOURCE_DIR "/GameData/DataLoc/Sounds/music_menu.ogg", std::ios::binary);
    const std::vector<std::uint8_t> music((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(music.size(), 200000u);
    std::vector<std::uint8_t> broken(music.begin(), music.begin() + 4);
    broken.resize(music.size(), 0x5a); // "OggS" and then nothing of Ogg

    const std::uint32_t piece = audio->LoadSound(music);
    const std::uint32_t bad = audio->LoadSound(broken);
    ASSERT_NE(piece, 0u);
    ASSERT_NE(bad, 0u); // not known to be bad until played
    const std::uint32_t voice = audio->Start(piece, true, 0.5f, 0.0f);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio->VoicePlaying(voice));
    EXPECT_NE(audio->Start(piece, false, 0.5f, 0.0f), 0u); // decoded once, played again
    for (int i = 0; i < 2; ++i) EXPECT_EQ(audio->Start(bad, false, 1.0f, 0.0f), 0u);
    audio->FreeSound(bad);
    audio->FreeSound(piece);
    EXPECT_FALSE(audio->VoicePlaying(voice));
    audio->Close();
}

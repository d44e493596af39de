/*
 * Drives CGameSoundSystem from its list file down to the voices of an audio device. The fixture
 * writes a small list with its sound files to a temporary folder and makes that folder the global
 * file system, while the fake device keeps what it was asked to do. A test attaches the device,
 * calls Init and then Load, sends requests by name, and compares the voices, the sound system's
 * own journal and the debug log. The last two tests go through CGameCore with null devices
 * instead, the final one stepping a film by the video player's clock.
 */
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/VideoObject3D.h"
#include "qelvideo/QelVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using qelgame::CGameSoundSystem;
using qelgame::SSoundJournalEntry;

namespace {

// An audio device whose voices live until stopped, so a test sees volumes,
// pauses and restarts (the null device ends one-shots at once).
class CFakeAudio final : public qeldevice::IAudioDevice {
public:
    // What Start was given, plus the pause flag; volume and paused then follow the later calls for
    // that voice.
    struct SVoice {
        std::uint32_t sound = 0;
        bool loop = false;
        float volume = 0.0f;
        float fadeIn = 0.0f;
        bool paused = false;
    };

    bool Open() override { return opens; }
    // Closing ends the voices but leaves the loaded texts and the counters, so a test can still
    // compare them.
    void Close() override { voices.clear(); }
    std::uint32_t LoadSound(const std::vector<std::uint8_t>& bytes) override
    {
        // The file's bytes are kept as text, so a test can tell which file arrived and in what
        // order. The id is the new size of the list: the first sound gets 1, the second 2, and 0
        // is never given out.
        loaded.push_back(std::string(bytes.begin(), bytes.end()));
        return static_cast<std::uint32_t>(loaded.size());
    }
    void FreeSound(std::uint32_t) override {}
    std::uint32_t Start(std::uint32_t sound, bool loop, float volume, float fadeIn) override
    {
        // Ids count up from 1 and are not reused, so a restarted sound shows up as a new voice.
        voices[++next] = SVoice{sound, loop, volume, fadeIn, false};
        // Counts each start, also of voices stopped since; with the size of the voice map this
        // tells a restart from a second voice.
        ++starts;
        return next;
    }
    void StopVoice(std::uint32_t voice, float fadeOut) override
    {
        // The voice is gone at once, whatever the fade length. The fade is noted even for an
        // unknown id, so an unchanged lastFadeOut means that no stop reached the device.
        voices.erase(voice);
        lastFadeOut = fadeOut;
    }
    void PauseVoice(std::uint32_t voice, bool paused) override
    {
        // The check matters: operator[] on an unknown id would create an empty voice, and
        // VoicePlaying would then report it.
        if (voices.count(voice)) voices[voice].paused = paused;
    }
    void SetVoiceVolume(std::uint32_t voice, float volume) override
    {
        if (voices.count(voice)) voices[voice].volume = volume;
    }
    bool VoicePlaying(std::uint32_t voice) const override { return voices.count(voice) > 0; }
    // Does nothing to the voices, so each pause flag a test sees was set through PauseVoice.
    void PauseAll(bool) override {}

    // The live voice of a loaded sound (by its load order, from 1), or null.
    const SVoice* VoiceOf(std::uint32_t sound) const
    {
        // The map is ordered by id, so with several voices of one sound the oldest is returned.
        // The pointer goes into the map and holds until that voice is erased.
        for (const auto& [id, v] : voices)
            if (v.sound == sound) return &v;
        return nullptr;
    }

    // Set to false before Init to play the part of a device that fails to open.
    bool opens = true;
    std::vector<std::string> loaded;
    std::map<std::uint32_t, SVoice> voices;
    std::uint32_t next = 0;
    int starts = 0;
    // Negative until the first stop, as no test asks for a fade below zero.
    float lastFadeOut = -1.0f;
};

// A sound list in a temporary data folder, read through the engine file system.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order here fixes the device ids the tests use: Otkrytie_okna is 1, Music_Menu 2 and
        // AS_Dojd 3, because Zombie_dies has no file and takes no id. The first entry gives
        // neither Channel nor Volume, and the tests expect channel 0 and full volume for it.
        // AS_Dojd spells its path in another case than the file written below, so it loads only if
        // paths match without case.
        mDir.Write("DataLoc/Sounds/Sounds.xml",
                   "<Sounds>"
                   "<Sound Name='Otkrytie_okna' File='DataLoc\\Sounds\\otkrytie_okna.wav'/>"
                   "<Sound Name='Music_Menu' File='DataLoc\\Sounds\\music_menu.ogg' Channel='1' Volume='0.5'/>"
                   "<Sound Name='Zombie_dies' File='DataLoc\\Sounds\\missing.wav' Channel='2'/>"
                   "<Sound Name='AS_Dojd' File='DataLoc\\SOUNDS\\Dojd.wav' Channel='2' Volume='0.8'/>"
                   "</Sounds>");
        mDir.Write("DataLoc/Sounds/otkrytie_okna.wav", "window");
        mDir.Write("DataLoc/Sounds/music_menu.ogg", "music");
        mDir.Write("DataLoc/Sounds/dojd.wav", "rain");
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        // Kept so that TearDown can put it back: mFs dies with the fixture, and the global pointer
        // must not outlive it.
        mPrevious = qelfile::GetFileSystem();
        qelfile::SetFileSystem(mFs.get());
        // The debug journal is shared by the whole process; entries of an earlier test would spoil
        // the checks and counts.
        qelcore::ClearDebugJournal();
    }
    void TearDown() override { qelfile::SetFileSystem(mPrevious); }

    // A sound system on the fake device with the list loaded.
    void Ready(CGameSoundSystem& sounds)
    {
        // The order is required: Init opens the attached device, and Load hands it the sounds.
        sounds.AttachDevice(&mAudio);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(sounds.Init(4), 1);
        ASSERT_EQ(sounds.Load(L"DataLoc\\Sounds\\Sounds.xml"), 1);
        // Indices into the journal then start at the test's own first request.
        sounds.ClearJournal();
    }

    static int CountLog(const std::wstring& text)
    {
        // Counts entries, not occurrences, and compares with case.
        const auto& j = qelcore::DebugJournal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelcore::SLogEntry& e) {
            return e.message.find(text) != std::wstring::npos;
        }));
    }

    // The file system is built on this folder, so the folder is declared first and destroyed after
    // it.
    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    qelfile::CFileSystem* mPrevious = nullptr;
    CFakeAudio mAudio;
};

// The context must point to an int; it grows by one for each call Load makes.
void CountCall(void* context) { ++*static_cast<int*>(context); }

} // namespace

TEST_F(SoundFixture, ListLoadsEveryFoundSoundAndSkipsAMissingFile)
{
    CGameSoundSystem sounds;
    sounds.AttachDevice(&mAudio);
    ASSERT_EQ(sounds.Init(4), 1);
    int calls = 0;
    // The path is in another case than the file on disk and must still be found.
    EXPECT_EQ(sounds.Load(L"dataloc\\sounds\\SOUNDS.XML", CountCall, &calls), 1);
    // One call for each sound that was loaded; the entry with the missing file makes none.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sounds.SoundCount(), 3);
    EXPECT_EQ(mAudio.loaded, (std::vector<std::string>{"window", "music", "rain"}));
    EXPECT_TRUE(sounds.IsKnown(L"otkrytie_OKNA")); // names match without case
    EXPECT_FALSE(sounds.IsKnown(L"Zombie_dies"));
    EXPECT_TRUE(qelcore::JournalContains(L"Zombie_dies", qelcore::ELogLevel::Error));
    EXPECT_TRUE(qelcore::JournalContains(L"DataLoc\\Sounds\\missing.wav", qelcore::ELogLevel::Error));

    // Cleared so that the next log check can be met only by the second, failing load.
    qelcore::ClearDebugJournal();
    EXPECT_EQ(sounds.Load(L"DataLoc\\Sounds\\None.xml", CountCall, &calls), 0);
    // The counter was not reset, so 3 means the failed load made no call.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(qelcore::JournalContains(L"DataLoc\\Sounds\\None.xml", qelcore::ELogLevel::Error));
    EXPECT_EQ(sounds.SoundCount(), 3); // a failed list leaves the loaded sounds alone
}

TEST_F(SoundFixture, RequestsFollowEachOtherInTheJournalAndOnTheDevice)
{
    CGameSoundSystem sounds;
    Ready(sounds);

    sounds.PlayLoop(L"Music_Menu", 0.5f, 0);
    sounds.PlayLoop(L"Music_Menu", 0.5f, 0); // already looping: not started twice
    EXPECT_EQ(mAudio.starts, 1);
    // Sound 2 is Music_Menu, the second file loaded.
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(2)->fadeIn, 0.5f);
    sounds.Play(L"Otkrytie_okna", 0.0f, 1);
    sounds.Play(L"Otkrytie_okna", 0.0f, 0); // flag 0: still playing, left alone
    EXPECT_EQ(mAudio.starts, 2);
    sounds.Play(L"Otkrytie_okna", 0.0f, 1); // flag 1: restarted
    EXPECT_EQ(mAudio.starts, 3);
    // Three starts but two voices: the restart stopped the old voice of Otkrytie_okna before
    // starting the new one.
    EXPECT_EQ(mAudio.voices.size(), 2u);

    sounds.Pause(L"Music_Menu");
    EXPECT_TRUE(mAudio.VoiceOf(2)->paused);
    // A paused sound still counts as playing; only a stop ends it.
    EXPECT_TRUE(sounds.IsPlaying(L"Music_Menu"));
    EXPECT_TRUE(sounds.IsPaused(L"Music_Menu"));
    // The freeze pauses the voices that were running as well. It is kept apart from the pause by
    // name, and a voice is heard only when neither holds it.
    sounds.Frozen();
    EXPECT_TRUE(mAudio.VoiceOf(1)->paused);
    sounds.UnPause(L"Music_Menu"); // held by the freeze until UnFrozen
    EXPECT_TRUE(mAudio.VoiceOf(2)->paused);
    sounds.UnFrozen();
    EXPECT_FALSE(mAudio.VoiceOf(1)->paused);
    EXPECT_FALSE(mAudio.VoiceOf(2)->paused);

    sounds.Pause(L"Music_Menu");
    sounds.Frozen();
    sounds.UnFrozen(); // a voice paused by name stays paused
    EXPECT_TRUE(mAudio.VoiceOf(2)->paused);

    sounds.Stop(L"Music_Menu", 1.0f);
    EXPECT_FLOAT_EQ(mAudio.lastFadeOut, 1.0f);
    EXPECT_FALSE(sounds.IsPlaying(L"Music_Menu"));
    sounds.Stop(L"Music_Menu", 0.5f); // not playing: harmless
    // Still the 1.0 of the first stop: the second request was journaled but did not reach the
    // device.
    EXPECT_FLOAT_EQ(mAudio.lastFadeOut, 1.0f);

    using A = SSoundJournalEntry;
    // Each request is expected in the order it was made, also those that changed nothing on the
    // device, such as the second PlayLoop and the second Stop. The freeze calls carry no name.
    std::vector<std::pair<A::EAction, std::wstring>> expected = {
        {A::PlayLoop, L"Music_Menu"}, {A::PlayLoop, L"Music_Menu"}, {A::Play, L"Otkrytie_okna"},
        {A::Play, L"Otkrytie_okna"},  {A::Play, L"Otkrytie_okna"},  {A::Pause, L"Music_Menu"},
        {A::Frozen, L""},             {A::UnPause, L"Music_Menu"},  {A::UnFrozen, L""},
        {A::Pause, L"Music_Menu"},    {A::Frozen, L""},             {A::UnFrozen, L""},
        {A::Stop, L"Music_Menu"},     {A::Stop, L"Music_Menu"},
    };
    std::vector<std::pair<A::EAction, std::wstring>> seen;
    for (const auto& j : sounds.Journal()) seen.emplace_back(j.action, j.name);
    EXPECT_EQ(seen, expected);
    // The caller gave no channel; it comes from the sound's list entry.
    EXPECT_EQ(sounds.Journal()[0].channel, 1);
    EXPECT_FLOAT_EQ(sounds.Journal()[0].fade, 0.5f);
    // Entry 3 is the second Play, the one that asked with flag 0.
    EXPECT_EQ(sounds.Journal()[3].flag, 0);
    EXPECT_TRUE(sounds.WasPlayed(L"otkrytie_okna"));
    EXPECT_FALSE(sounds.WasPlayed(L"AS_Dojd"));
}

TEST_F(SoundFixture, ChannelVolumesScalePlayingVoicesAtOnce)
{
    CGameSoundSystem sounds;
    Ready(sounds);
    sounds.PlayLoop(L"AS_Dojd", 1.0f, 0); // channel 2, volume 0.8
    sounds.PlayLoop(L"Music_Menu");        // channel 1, volume 0.5
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(3)->volume, 0.8f);

    sounds.SetVolume(2, 0.5f);
    // The voice has the sound's volume times the channel's: 0.8 * 0.5 = 0.4, applied to the
    // running voice without a restart.
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(3)->volume, 0.4f);
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(2)->volume, 0.5f); // another channel is untouched
    sounds.SetVolume(1, 7.0f);                        // clamped
    EXPECT_FLOAT_EQ(sounds.GetVolume(1), 1.0f);
    // Below the range it is clamped to 0, so the voice goes silent but stays alive.
    sounds.SetVolume(2, -1.0f);
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(3)->volume, 0.0f);
    EXPECT_FLOAT_EQ(sounds.GetVolume(3), 1.0f); // channel 3 is never set by the others
    sounds.SetVolume(9, 0.3f);                  // no such channel: ignored
    EXPECT_FLOAT_EQ(sounds.GetVolume(0), 1.0f);

    sounds.Play(L"Otkrytie_okna"); // a new voice starts at its channel's volume
    sounds.SetVolume(0, 0.25f);
    sounds.Play(L"Otkrytie_okna");
    // The list gives this sound no volume of its own, so the channel's 0.25 arrives unchanged, and
    // the last journal entry shows the same number.
    EXPECT_FLOAT_EQ(mAudio.VoiceOf(1)->volume, 0.25f);
    EXPECT_FLOAT_EQ(sounds.Journal().back().volume, 0.25f);
}

TEST_F(SoundFixture, UnknownNameIsJournaledAndWarnedOnce)
{
    CGameSoundSystem sounds;
    Ready(sounds);
    sounds.Play(L"Voice_zomb_09_Udar_1", 0.0f, 1);
    sounds.PlayLoop(L"voice_zomb_09_udar_1");
    sounds.Stop(L"Voice_zomb_09_Udar_1", 0.3f);
    // A null name is accepted and journaled too, which makes the fourth entry.
    sounds.Pause(nullptr);
    EXPECT_EQ(sounds.Journal().size(), 4u);
    // Channel -1 marks a request whose name was not in the list when it was made.
    EXPECT_EQ(sounds.Journal()[0].channel, -1);
    EXPECT_EQ(CountLog(L"sound Voice_zomb_09_Udar_1 not found"), 1);
    EXPECT_TRUE(qelcore::JournalContains(L"sound Voice_zomb_09_Udar_1 not found", qelcore::ELogLevel::Warning));
    EXPECT_EQ(mAudio.starts, 0);
}

TEST_F(SoundFixture, NamesAreKeptOnceAndFollowTheListThatIsLoaded)
{
    CGameSoundSystem sounds;
    sounds.AttachDevice(&mAudio);
    ASSERT_EQ(sounds.Init(4), 1);
    // Asked for before the list is there: unknown, then found once it is.
    sounds.Play(L"AS_Dojd", 0.0f, 1);
    // The name is remembered as unknown at this point; the load below must make the same name
    // resolve.
    EXPECT_EQ(mAudio.starts, 0);
    ASSERT_EQ(sounds.Load(L"DataLoc\\Sounds\\Sounds.xml"), 1);
    sounds.Play(L"AS_Dojd", 0.0f, 1);
    EXPECT_EQ(mAudio.starts, 1);
    EXPECT_TRUE(sounds.IsPlaying(L"as_dojd"));

    // Every request of one name journals the one kept text, as it was asked.
    const std::wstring asked = L"as_DOJD";
    // The first Stop ends the voice and the other two find none, yet all three are journaled,
    // giving five entries with the two Plays.
    for (int i = 0; i < 3; ++i) sounds.Stop(asked.c_str());
    const auto& j = sounds.Journal();
    ASSERT_EQ(j.size(), 5u);
    EXPECT_EQ(j[2].name, L"as_DOJD");
    // Comparing addresses, not texts: both entries view the same stored characters.
    EXPECT_EQ(j[2].name.data(), j[4].name.data());
    // The text was copied from the caller, whose buffer may go away after the call.
    EXPECT_NE(j[2].name.data(), asked.data());
    // The entry made before the load shares its text with the one made after it; only the channel
    // differs, -1 and then 2.
    EXPECT_EQ(j[0].name.data(), j[1].name.data());
    EXPECT_EQ(j[0].channel, -1);
    EXPECT_EQ(j[1].channel, 2);

    // Released, the sounds are gone for the names already kept, and the
    // journal still reads.
    sounds.Release();
    EXPECT_FALSE(sounds.IsKnown(L"AS_Dojd"));
    // Read through the reference taken before Release, so Release must leave both the journal and
    // its name texts in place.
    EXPECT_EQ(j[0].name, L"AS_Dojd");
}

TEST_F(SoundFixture, DeviceThatDoesNotOpenRunsSilentButJournals)
{
    mAudio.opens = false;
    CGameSoundSystem sounds;
    sounds.AttachDevice(&mAudio);
    EXPECT_EQ(sounds.Init(4), 0);
    // A second Init fails again but must not log a second time.
    EXPECT_EQ(sounds.Init(4), 0);
    EXPECT_EQ(CountLog(L"sound device failed"), 1);
    EXPECT_TRUE(sounds.IsSilent());
    int calls = 0;
    EXPECT_EQ(sounds.Load(L"DataLoc\\Sounds\\Sounds.xml", CountCall, &calls), 1);
    // Loading still goes through the list and reports its three sounds, though no bytes are handed
    // to the device.
    EXPECT_EQ(calls, 3);
    sounds.PlayLoop(L"Music_Menu");
    sounds.Play(L"Otkrytie_okna");
    EXPECT_TRUE(mAudio.loaded.empty());
    EXPECT_EQ(mAudio.starts, 0);
    EXPECT_TRUE(sounds.WasPlayed(L"Music_Menu"));
    EXPECT_EQ(CountLog(L"not found"), 1); // only the missing file of the list, no unknown names

    CGameSoundSystem detached; // no device at all
    EXPECT_EQ(detached.Init(4), 0);
    detached.Play(L"Otkrytie_okna");
    // Journaling needs neither a device nor a loaded list.
    EXPECT_EQ(detached.Journal().size(), 1u);
}

TEST_F(SoundFixture, CoreSoundSystemPlaysOnTheNullDevice)
{
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    // Has to come after the core is built and before Load, or the list would be looked up in the
    // wrong folder.
    qelfile::SetFileSystem(mFs.get()); // the core installed its own, rooted at the working folder
    CGameSoundSystem* sounds = core.GetSound();
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->Init(4), 1);
    ASSERT_EQ(sounds->Load(L"DataLoc\\Sounds\\Sounds.xml"), 1);
    sounds->PlayLoop(L"AS_Dojd", 1.0f, 0);
    sounds->Play(L"Otkrytie_okna", 0.0f, 1);
    EXPECT_TRUE(sounds->IsPlaying(L"AS_Dojd"));
    EXPECT_FALSE(sounds->IsPlaying(L"Otkrytie_okna")); // a null one-shot ends at once
    sounds->Release();
    EXPECT_FALSE(sounds->IsPlaying(L"AS_Dojd"));
    // Release ends the voices but not the record of what was requested.
    EXPECT_TRUE(sounds->WasPlayed(L"AS_Dojd"));
}

// The film stand-in: its clock runs on the core's video player.
TEST_F(SoundFixture, VideoClipStandInKeepsTimeThroughThePlayer)
{
    mDir.Write("DataLoc/Video/Rolik_Gloamrise.ogv", "ogg");
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    qelfile::SetFileSystem(mFs.get());
    qelvideo::CVideoPlayer* player = core.GetVideoPlayer();
    {
        qelgame::CVideoObject3D missing(&core);
        // A negative result means that the clip could not be created; here the file does not
        // exist.
        EXPECT_LT(missing.CreateClip(1024, 568, L"endgame_movie", L"DataLoc\\Video\\dhw_R02.ogv", 0), 0);
        EXPECT_TRUE(qelcore::JournalContains(L"DataLoc\\Video\\dhw_R02.ogv", qelcore::ELogLevel::Error));
    }
    qelgame::CVideoObject3D film(&core);
    ASSERT_GE(film.CreateClip(1024, 568, L"cinema_movie", L"DataLoc\\Video\\rolik_gloamrise.OGV", 0), 0);
    film.Play(0);
    EXPECT_FALSE(film.IsStopped());
    // The clip's duration is 0, so the first step of any length reaches its end.
    player->Update(0.1f); // nothing decodes: the clip is over at once
    EXPECT_TRUE(film.IsStopped());
    EXPECT_FLOAT_EQ(film.GetDuration(), 0.0f);

    // Gives the clip a length, so that its clock can be followed below.
    film.SetDurationForTests(2.0f);
    film.Play(0);
    player->Update(0.5f);
    film.Update(0.5f, nullptr); // the object's own update does not advance a registered clip
    EXPECT_FLOAT_EQ(film.GetTimePosition(), 0.5f);
    player->Frozen();
    player->Update(1.0f);
    // The frozen player dropped the whole step of 1.0 instead of saving it up.
    EXPECT_FLOAT_EQ(film.GetTimePosition(), 0.5f);
    player->UnFrozen();
    // 0.5 + 2.0 = 2.5 passes the duration of 2.0, so a clip played once stops.
    player->Update(2.0f);
    EXPECT_TRUE(film.IsStopped());

    film.PlayLoop(0);
    player->Update(2.5f);
    EXPECT_FALSE(film.IsStopped());
    // A loop wraps instead: 2.5 - 2.0 leaves 0.5.
    EXPECT_FLOAT_EQ(film.GetTimePosition(), 0.5f);
    film.Stop(0);
    EXPECT_TRUE(film.IsStopped());
}

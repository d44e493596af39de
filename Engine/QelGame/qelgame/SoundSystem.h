#pragma once
// The game's sound system: sounds and music by name, on channels
// 0 sounds, 1 music, 2 effects, 3 (kept at 1.0). With the null audio device
// nothing is heard, but every request lands in the journal.
//
// The sound list (e.g. "DataLoc\Sounds\Sounds.xml") is our XML:
//   <Sounds>
//     <Sound Name="Otkrytie_okna" File="DataLoc\Sounds\otkrytie_okna.wav" Channel="0" Volume="1"/>
//     <Sound Name="Music_Menu" File="DataLoc\Sounds\music_menu.ogg" Channel="1"/>
//   </Sounds>
// Name is what the game plays it by (matched without regard to case), File is
// read through the engine file system (sound search folders), Channel defaults
// to 0 and Volume (0..1) to 1. A voice plays at Volume x its channel's volume.
//
// Play (name, fade, flag) plays once, fading in over `fade` seconds; with a
// nonzero flag a voice of that sound still playing is restarted, with flag 0
// a request for a sound still playing is left alone (the game repeats some
// requests every frame). PlayLoop starts a loop unless it is already playing.
// Stop fades out over `fade` seconds; stopping a sound that is not playing
// does nothing. Unknown names are journaled and warned about once per name.
//
// A name is looked up once: the system keeps every name it was asked for,
// with the sound it found, so that the requests the game repeats frame after
// frame neither fold the name again nor make a copy of it; the journal
// points at that kept text.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qeldevice { class IAudioDevice; }

namespace qelgame {

struct SSoundJournalEntry {
    enum EAction { Play, PlayLoop, Stop, Pause, UnPause, Frozen, UnFrozen, Volume } action = Play;
    std::wstring_view name; // the name as asked for; lives as long as the sound system
    float fade = 0.0f;
    int flag = 0;
    int channel = -1;    // the sound's channel (Volume: the channel set); -1 for an unknown sound
    float volume = 0.0f; // the voice volume asked for (Volume: the channel volume)
};

class CGameSoundSystem {
public:
    using LoadCallback = void (*)(void* context);

    CGameSoundSystem();
    ~CGameSoundSystem();
    CGameSoundSystem(const CGameSoundSystem&) = delete;
    CGameSoundSystem& operator=(const CGameSoundSystem&) = delete;
    void AttachDevice(qeldevice::IAudioDevice* device) { mDevice = device; }

    // Opens the audio device. 0 = failure: the system then runs silent (every
    // request is still journaled) and logs "sound device failed" once.
    int Init(int channels);
    // Channel 0..3, volume clamped to 0..1; playing voices change at once.
    void SetVolume(int channel, float volume);
    float GetVolume(int channel) const;
    // Reads the sound list; the callback runs once per loaded sound. A sound
    // whose file is missing is logged and skipped. 0 = the list itself failed.
    int Load(const wchar_t* listFile, LoadCallback callback = nullptr, void* context = nullptr);
    void Play(const wchar_t* name, float fade = 0.0f, int flag = 1);
    void PlayLoop(const wchar_t* name, float fade = 0.0f, int flag = 0);
    void Stop(const wchar_t* name, float fade = 0.0f);
    void Pause(const wchar_t* name);
    void UnPause(const wchar_t* name);
    // Pauses every voice (the window went inactive) / resumes them; a voice
    // paused by name stays paused.
    void Frozen();
    void UnFrozen();
    // Stops every voice, frees every sound and closes the device.
    void Release();

    // A voice of the sound is alive (started and not finished or stopped; a
    // paused voice is alive).
    bool IsPlaying(const wchar_t* name) const;
    bool IsPaused(const wchar_t* name) const;
    bool IsKnown(const wchar_t* name) const;
    bool IsFrozen() const;
    // True after a failed Init: nothing reaches the device.
    bool IsSilent() const;
    int SoundCount() const;
    // Every request in order (the oldest half is dropped past 20000 entries).
    const std::vector<SSoundJournalEntry>& Journal() const { return mJournal; }
    void ClearJournal() { mJournal.clear(); }
    // The journal holds a Play or PlayLoop of that name.
    bool WasPlayed(const std::wstring& name) const;

private:
    struct SImpl;
    struct SSound;
    struct SName;
    void Note(const SSoundJournalEntry& entry);
    std::pair<const std::wstring, SName>& Named(const wchar_t* name) const;
    SSound* Request(SSoundJournalEntry::EAction action, const wchar_t* name, float fade = 0.0f, int flag = 0);
    void StartVoice(SSound& s, bool loop, float fade);

    SImpl* mImpl = nullptr;
    qeldevice::IAudioDevice* mDevice = nullptr;
    std::vector<SSoundJournalEntry> mJournal;
};

} // namespace qelgame

/*
 * Plays the game's sounds by name and journals the requests. Load fills the sound list, and Named
 * caches for each spelling of a name which sound it stands for, until the generation number shows
 * that the list has changed. Play, PlayLoop, Stop, Pause and UnPause go through Request, which
 * journals them even when the device is closed, so a silent game leaves the same trail. Each sound
 * has at most one voice that it keeps track of. Init has to open the device before Load, because
 * sounds get their device handle while loading.
 */
#include "qelgame/SoundSystem.h"

#include "device/Devices.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelsound/QelSound.h"

#include <algorithm>
#include <map>
#include <set>

namespace qelgame {

namespace {

constexpr int kChannels = 4;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

SSoundJournalEntry Entry(SSoundJournalEntry::EAction action, std::wstring_view name = {}, float fade = 0.0f,
                         int flag = 0)
{
    SSoundJournalEntry j;
    j.action = action;
    j.name = name;
    j.fade = fade;
    j.flag = flag;
    return j;
}

} // namespace

struct CGameSoundSystem::SSound {
    std::wstring name;
    int channel = 0;
    float volume = 1.0f;
    std::uint32_t handle = 0;
    // The number stays here after the voice has played out, so it is tested with VoiceAlive before
    // being taken as playing.
    std::uint32_t voice = 0; // the live voice, 0 = none
    bool loop = false;
    bool paused = false; // paused by name
};

// A name the game asked for, as it asked (its case kept), and what it found.
struct CGameSoundSystem::SName {
    SSound* sound = nullptr;   // null: no such sound
    // The start value differs from the system's first generation, 0, which forces a lookup the
    // first time the name is used.
    unsigned generation = ~0u; // the sound list it was looked up in
    bool warnChecked = false;  // a request for it found no sound (and was warned about once)
};

struct CGameSoundSystem::SImpl {
    std::map<std::wstring, SSound> sounds; // by folded name
    // Kept by folded name and apart from warnChecked, which is reset with each new generation;
    // this set stops the warning from coming back after every load.
    std::set<std::wstring> warned;         // unknown names already warned about
    // Every name asked for; kept for the system's life (the journal points
    // at them). The generation changes whenever sounds come or go.
    std::map<std::wstring, SName, std::less<>> names;
    unsigned generation = 0;
    float channels[kChannels] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool open = false;    // the device opened
    bool silent = false;  // Init failed
    bool failureLogged = false;
    bool frozen = false;
};

CGameSoundSystem::CGameSoundSystem() : mImpl(new SImpl) {}

void CGameSoundSystem::Note(const SSoundJournalEntry& entry)
{
    // Some sounds are requested every frame: keep the journal bounded, like the log's.
    constexpr std::size_t kLimit = 20000;
    // At 20000 entries the oldest 10000 go in one step, so the costly shift of the vector happens
    // once in 10000 notes instead of at each one.
    if (mJournal.size() >= kLimit) mJournal.erase(mJournal.begin(), mJournal.begin() + kLimit / 2);
    mJournal.push_back(entry);
}

CGameSoundSystem::~CGameSoundSystem()
{
    // Release works on mImpl, so it has to run before the delete.
    Release();
    delete mImpl;
}

int CGameSoundSystem::Init(int channels)
{
    (void)channels; // the four channels are fixed; the device mixes as many voices as it can
    if (mImpl->open) return 1;
    if (mDevice && mDevice->Open()) {
        mImpl->open = true;
        mImpl->silent = false;
        return 1;
    }
    // The game goes on without sound: requests are still journaled, and a later Init may try the
    // device again. The failure is logged once.
    mImpl->silent = true;
    if (!mImpl->failureLogged) {
        mImpl->failureLogged = true;
        QEL_LOG_ERROR(L"sound device failed");
        qelsound::SoundLog(qelcore::ELogLevel::Error, L"sound device failed");
    }
    return 0;
}

void CGameSoundSystem::SetVolume(int channel, float volume)
{
    // Journaled before the channel is checked, so a request for a channel outside 0..3 is noted
    // too but changes nothing else.
    SSoundJournalEntry j = Entry(SSoundJournalEntry::Volume);
    j.channel = channel;
    j.volume = Clamp01(volume);
    Note(j);
    if (channel < 0 || channel >= kChannels) return;
    mImpl->channels[channel] = j.volume;
    if (!mImpl->open) return;
    // Voices already playing follow at once: a sound of volume 0.5 on a channel set to 0.8 plays
    // at 0.4.
    for (auto& [key, s] : mImpl->sounds)
        if (s.voice && s.channel == channel) mDevice->SetVoiceVolume(s.voice, s.volume * j.volume);
}

float CGameSoundSystem::GetVolume(int channel) const
{
    if (channel < 0 || channel >= kChannels) return 0.0f;
    return mImpl->channels[channel];
}

// Adds a list to the sounds already loaded. The result is 0 only when the list itself can't be
// read; a sound that fails is logged and skipped, and the rest still load.
int CGameSoundSystem::Load(const wchar_t* listFile, LoadCallback callback, void* context)
{
    const std::wstring list = listFile ? listFile : L"";
    TiXmlDocument doc;
    if (list.empty() || !qelxml::LoadDocument(doc, list)) {
        QEL_LOG_ERROR(L"sound list %ls failed", list.c_str());
        qelsound::SoundLog(qelcore::ELogLevel::Error, qelcore::FormatW(L"sound list %ls failed", list.c_str()));
        return 0;
    }
    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Sound", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Sound", e)) {
        SSound s;
        std::wstring file;
        qelxml::ReadText(e, "Name", s.name);
        qelxml::ReadText(e, "File", file);
        qelxml::ReadInt(e, "Channel", s.channel, 0, kChannels - 1, qelxml::EOutside::eKeep);
        qelxml::ReadFloat(e, "Volume", s.volume, 0.0f, 1.0f);
        if (s.name.empty()) {
            QEL_LOG_WARNING(L"sound list %ls: a sound without a name (file %ls) skipped", list.c_str(), file.c_str());
            continue;
        }
        // The channel indexes mImpl->channels from here on without further checks, so it has to be
        // within 0..3.
        if (s.channel < 0 || s.channel >= kChannels) s.channel = 0;
        s.volume = Clamp01(s.volume);

        std::vector<std::uint8_t> bytes;
        if (file.empty() || !qelfile::ReadWholeFile(file, bytes, qelfile::eFileSound)) {
            const std::wstring msg = qelcore::FormatW(L"sound %ls: file %ls not found", s.name.c_str(), file.c_str());
            QEL_LOG_ERROR(L"%ls", msg.c_str());
            qelsound::SoundLog(qelcore::ELogLevel::Error, msg);
            continue;
        }
        // With the device closed the sound is still listed, with handle 0, so its name is known
        // and its requests carry a channel and volume.
        if (mImpl->open) {
            s.handle = mDevice->LoadSound(bytes);
            if (!s.handle) {
                const std::wstring msg =
                    qelcore::FormatW(L"sound %ls: file %ls could not be decoded", s.name.c_str(), file.c_str());
                QEL_LOG_ERROR(L"%ls", msg.c_str());
                qelsound::SoundLog(qelcore::ELogLevel::Error, msg);
                continue;
            }
        }

        // Names are matched without regard to case: the folded name is the key, while s.name keeps
        // the spelling of the list.
        const std::wstring key = qelcore::FoldCase(s.name);
        auto old = mImpl->sounds.find(key);
        if (old != mImpl->sounds.end()) {
            // A later list names the sound again: the new file replaces the old one.
            if (mImpl->open) {
                // The voice is stopped before the sound it was started from is freed.
                if (old->second.voice) mDevice->StopVoice(old->second.voice, 0.0f);
                if (old->second.handle) mDevice->FreeSound(old->second.handle);
            }
            mImpl->sounds.erase(old);
        }
        mImpl->sounds.emplace(key, std::move(s));
        // Cached records may still point at the entry just erased. The new generation makes Named
        // look them up again before they are used.
        ++mImpl->generation;
        // Called once for each sound taken in, after it can be found by name; skipped sounds don't
        // count.
        if (callback) callback(context);
    }
    return 1;
}

namespace {

bool VoiceAlive(qeldevice::IAudioDevice* device, bool open, std::uint32_t voice)
{
    // The order of the tests matters: the device may be null, and it isn't touched unless it is
    // open and there is a voice to ask about.
    return open && voice != 0 && device->VoicePlaying(voice);
}

} // namespace

// The kept record of a name, its sound looked up in the present list.
std::pair<const std::wstring, CGameSoundSystem::SName>& CGameSoundSystem::Named(const wchar_t* name) const
{
    const std::wstring_view text = name ? std::wstring_view(name) : std::wstring_view();
    // Records are kept by exact spelling, so "Click" and "click" have two records that lead to the
    // same sound. The lookup works on the view and builds a string only for a new spelling.
    auto at = mImpl->names.find(text);
    if (at == mImpl->names.end()) at = mImpl->names.emplace(std::wstring(text), SName()).first;
    SName& n = at->second;
    if (n.generation != mImpl->generation) {
        const std::wstring key = qelcore::FoldCase(text);
        auto it = mImpl->sounds.find(key);
        n.sound = it == mImpl->sounds.end() ? nullptr : &it->second;
        n.generation = mImpl->generation;
        n.warnChecked = false;
    }
    return *at;
}

// Journals a request and finds its sound; an unknown name is warned about once.
CGameSoundSystem::SSound* CGameSoundSystem::Request(SSoundJournalEntry::EAction action, const wchar_t* name,
                                                    float fade, int flag)
{
    // The kept text of the name: the map's nodes stay where they are.
    auto& [kept, n] = Named(name);
    if (!n.sound && !n.warnChecked) {
        n.warnChecked = true;
        // Folding lets all spellings of an unknown name share one warning.
        if (mImpl->warned.insert(qelcore::FoldCase(kept)).second) QEL_LOG_WARNING(L"sound %ls not found", kept.c_str());
    }
    SSoundJournalEntry entry = Entry(action, kept, fade, flag);
    if (n.sound) {
        entry.channel = n.sound->channel;
        // The volume as it would be heard at the moment of the request; later channel changes
        // don't alter the entry.
        entry.volume = n.sound->volume * mImpl->channels[n.sound->channel];
    }
    Note(entry);
    return n.sound;
}

void CGameSoundSystem::Play(const wchar_t* name, float fade, int flag)
{
    // The request is journaled before anything can turn it down, so an entry doesn't prove that a
    // voice was started.
    SSound* s = Request(SSoundJournalEntry::Play, name, fade, flag);
    if (!s || !mImpl->open) return;
    if (VoiceAlive(mDevice, true, s->voice)) {
        // With flag 0 a running voice is left alone, which suits requests made every frame;
        // another flag cuts it off and starts the sound over.
        if (flag == 0) return; // still playing: the request is not repeated
        mDevice->StopVoice(s->voice, 0.0f);
    }
    StartVoice(*s, false, fade);
}

void CGameSoundSystem::PlayLoop(const wchar_t* name, float fade, int flag)
{
    SSound* s = Request(SSoundJournalEntry::PlayLoop, name, fade, flag);
    if (!s || !mImpl->open) return;
    if (VoiceAlive(mDevice, true, s->voice)) {
        // A one-shot voice of the same sound is replaced by the loop, but a running loop carries
        // on whatever the flag says.
        if (s->loop) return; // the loop already plays
        mDevice->StopVoice(s->voice, 0.0f);
    }
    StartVoice(*s, true, fade);
}

void CGameSoundSystem::StartVoice(SSound& s, bool loop, float fade)
{
    s.voice = mDevice->Start(s.handle, loop, s.volume * mImpl->channels[s.channel], fade > 0.0f ? fade : 0.0f);
    s.loop = loop;
    s.paused = false;
    // A voice begun during a freeze is held from the start. Its paused flag stays false, so
    // UnFrozen lets it go with the others.
    if (s.voice && mImpl->frozen) mDevice->PauseVoice(s.voice, true);
}

void CGameSoundSystem::Stop(const wchar_t* name, float fade)
{
    SSound* s = Request(SSoundJournalEntry::Stop, name, fade);
    if (!s) return;
    if (mImpl->open && s->voice) mDevice->StopVoice(s->voice, fade > 0.0f ? fade : 0.0f);
    // The voice is forgotten at once even if the device is still fading it out, so a Play during
    // the fade starts a new voice instead of finding the old one alive.
    s->voice = 0;
    s->paused = false;
}

void CGameSoundSystem::Pause(const wchar_t* name)
{
    SSound* s = Request(SSoundJournalEntry::Pause, name);
    if (!s || s->paused || !VoiceAlive(mDevice, mImpl->open, s->voice)) return;
    s->paused = true;
    // During a freeze the voice is held already. Setting the flag is enough, and UnFrozen then
    // leaves the voice paused.
    if (!mImpl->frozen) mDevice->PauseVoice(s->voice, true);
}

void CGameSoundSystem::UnPause(const wchar_t* name)
{
    SSound* s = Request(SSoundJournalEntry::UnPause, name);
    if (!s || !s->paused) return;
    s->paused = false;
    // While frozen the voice stays held until UnFrozen.
    if (VoiceAlive(mDevice, mImpl->open, s->voice) && !mImpl->frozen) mDevice->PauseVoice(s->voice, false);
}

void CGameSoundSystem::Frozen()
{
    Note(Entry(SSoundJournalEntry::Frozen));
    // Freezes don't nest: after several calls a single UnFrozen lets the sounds run again.
    if (mImpl->frozen) return;
    mImpl->frozen = true;
    if (!mImpl->open) return;
    // Voice by voice rather than the device's pause-all, so that the video
    // player's own voices and the voices paused by name keep their state.
    for (auto& [key, s] : mImpl->sounds)
        if (!s.paused && VoiceAlive(mDevice, true, s.voice)) mDevice->PauseVoice(s.voice, true);
}

void CGameSoundSystem::UnFrozen()
{
    Note(Entry(SSoundJournalEntry::UnFrozen));
    if (!mImpl->frozen) return;
    mImpl->frozen = false;
    if (!mImpl->open) return;
    for (auto& [key, s] : mImpl->sounds)
        if (!s.paused && VoiceAlive(mDevice, true, s.voice)) mDevice->PauseVoice(s.voice, false);
}

void CGameSoundSystem::Release()
{
    // Voices are stopped first, then their sounds freed, then the device closed, as each step
    // relies on the later ones not having happened.
    if (mImpl->open && mDevice) {
        for (auto& [key, s] : mImpl->sounds) {
            if (s.voice) mDevice->StopVoice(s.voice, 0.0f);
            if (s.handle) mDevice->FreeSound(s.handle);
        }
        mDevice->Close();
    }
    mImpl->sounds.clear();
    mImpl->warned.clear();
    // The names stay because the journal refers to their text, but their sound pointers are now
    // dead; the new generation retires them. Channel volumes and the journal survive as well.
    ++mImpl->generation;
    mImpl->open = false;
    mImpl->frozen = false;
}

bool CGameSoundSystem::IsPlaying(const wchar_t* name) const
{
    // Named is used rather than Request, so asking about a sound leaves no journal entry and no
    // warning.
    const SSound* s = Named(name).second.sound;
    return s && VoiceAlive(mDevice, mImpl->open, s->voice);
}

bool CGameSoundSystem::IsPaused(const wchar_t* name) const
{
    const SSound* s = Named(name).second.sound;
    return s && s->paused && VoiceAlive(mDevice, mImpl->open, s->voice);
}

bool CGameSoundSystem::IsKnown(const wchar_t* name) const { return Named(name).second.sound != nullptr; }

bool CGameSoundSystem::IsFrozen() const { return mImpl->frozen; }
bool CGameSoundSystem::IsSilent() const { return mImpl->silent; }
int CGameSoundSystem::SoundCount() const { return static_cast<int>(mImpl->sounds.size()); }

bool CGameSoundSystem::WasPlayed(const std::wstring& name) const
{
    // Looks through the entries still in the journal; a play older than the last trimming is no
    // longer seen.
    return std::any_of(mJournal.begin(), mJournal.end(), [&](const SSoundJournalEntry& j) {
        return (j.action == SSoundJournalEntry::Play || j.action == SSoundJournalEntry::PlayLoop) &&
               qelcore::EqualNoCase(j.name, name);
    });
}

} // namespace qelgame

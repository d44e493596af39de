/*
 * Plays a film with timed subtitles inside a room. Init creates the clip and works out each
 * subtitle's start and length, Update starts or stops the film and moves through the subtitles by
 * the film's own time, and Render lays the film over the room while mPlaying is set. Starting the
 * film silences the ambient loops and the menu music, and StopFilm brings sound back, so the two
 * must stay matched.
 */
#include "Meta/Meta_Movies.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelgame/VideoObject3D.h"

#include <algorithm>

// The next subtitle to show, not the one on screen: Init sets it to 0 and Update advances it as
// each one appears.
int g_SubtitleIndex = 0;

namespace {

const float kStarts[kCinemaSubtitles] = {0.0f,  8.3f,  11.5f, 14.0f, 16.0f,  34.0f,  38.5f,  40.5f,  62.3f,  66.1f,
                                         70.8f, 73.9f, 80.4f, 87.9f, 101.1f, 107.5f, 112.5f, 114.4f, 121.7f, 126.9f};
constexpr float kFilmEnd = 133.0f;
constexpr float kLongest = 12.0f;
constexpr float kFade = 0.3f;

const wchar_t* const kClip = L"DataLoc\\Video\\Rolik_Gloamrise.ogv";
const wchar_t* const kFilmSound = L"Rolik_Gloamrise_XVID";
const wchar_t* const kHubLoop = L"AS_Metagameplay";
const wchar_t* const kCinemaLoop = L"AS_Kinozal";

} // namespace

// An index outside the table gives the end of the film, 133 seconds.
float CinemaSubtitleStart(int k) { return k >= 0 && k < kCinemaSubtitles ? kStarts[k] : kFilmEnd; }

float CinemaSubtitleDuration(int k)
{
    if (k < 0 || k >= kCinemaSubtitles) return 0.0f;
    // The last subtitle has no successor and runs to the end of the film: 133.0 - 126.9 = 6.1
    // seconds.
    if (k == kCinemaSubtitles - 1) return kFilmEnd - kStarts[k];
    const float gap = kStarts[k + 1] - kStarts[k];
    // A subtitle lasts until the next one starts, but 12 seconds at most. Number 4 starts at 16.0
    // and the next at 34.0, so it is cut from 18 to 12 and the screen is empty for the last 6.
    // Equal starts would give no time at all, so they get the full 12.
    return gap == 0.0f ? kLongest : std::min(gap, kLongest);
}

float CinemaSubtitleAlpha(float remaining, float duration, float current)
{
    // The fade-out is tested first, so it wins when a subtitle is too short for both fades. With
    // 0.15 seconds left the alpha is 0.5; below zero it is held at 0.
    if (remaining < kFade) return std::max(remaining / kFade, 0.0f);
    const float shown = duration - remaining;
    if (shown < kFade) return std::min(shown / kFade, 1.0f);
    // Between the two fades the alpha stays as last set.
    return current;
}

// The film and its form are owned here. The sound is stopped separately because it plays through
// the sound system, not through the clip.
CMeta_Movies::~CMeta_Movies()
{
    delete mFilm;
    mFilm = nullptr;
    if (g_SoundSystem) g_SoundSystem->Stop(kFilmSound, 0.0f);
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    delete mFilmForm;
    mFilmForm = nullptr;
    mPhrases.clear();
}

bool CMeta_Movies::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_cinema.QELM";
    mStarPickFile = L"dhw_back_cinema.QELT";
    CMetaScreen::Init(backFile, 4);
    if (mForm) {
        mPlay = mForm->GetChild(L"BPlay");
        mBack = mForm->GetChild(L"BBack");
        // The stop button belongs to the running film.
        if (mBack) mBack->SetVisible(false);
    }
    mPlaying = false;

    mFilm = new qelgame::CVideoObject3D(g_GameCore);
    // Without the clip Init gives up with mFilm null, before the phrases, the door arrow and the
    // subtitles are set up; hence the null tests on mFilm elsewhere.
    if (mFilm->CreateClip(1024, 568, L"cinema_movie", kClip, 0) < 0) {
        delete mFilm;
        mFilm = nullptr;
        LOG_ERROR(L"cinema create clip failed!");
        return false;
    }
    if (mForm) {
        mPhrases[L"pylt_T"] = SMetaPhrase(3, L"t_remote_%.2d");
        mPhrases[L"kartina_T"] = SMetaPhrase(1, L"t_pic_self_%.2d");
        BindPhrases();
    }
    mDoorArrow.Init(this, GetTriangleObject(L"portal_T"), L"go_arrow_back", 0, 0, 1);
    mDoorArrow.mOffset = qelmath::Vec3<float>(0, 0, -10);
    mHasDoor = true;

    for (int k = 0; k < kCinemaSubtitles; ++k) {
        SCinemaSubtitle& s = mSubtitles[static_cast<std::size_t>(k)];
        const std::wstring key = qelcore::FormatW(L"t_rolik_1_%.2d", k + 1);
        s.text = g_TextManager ? g_TextManager->GetText(L"k_roliki", key.c_str()) : L"";
        s.start = CinemaSubtitleStart(k);
        s.duration = CinemaSubtitleDuration(k);
    }
    mFilmForm = LoadForm(L"Data\\Interface\\StartRolikFormMeta.xml");
    mText = mFilmForm ? mFilmForm->GetChild(L"LText") : nullptr;
    if (mText) mText->SetAlpha(0.0f);
    g_SubtitleIndex = 0;
    mRemaining = 0.0f;
    return true;
}

// The stop button passes true. The door arrow passes false, which leaves kCinemaLoop unstarted.
void CMeta_Movies::StopFilm(bool withAmbience)
{
    if (mFilm) mFilm->Stop(0);
    if (g_SoundSystem) {
        g_SoundSystem->Stop(kFilmSound, 0.0f);
        g_SoundSystem->Play(kHubLoop, 1.0f, 0);
        if (withAmbience) g_SoundSystem->Play(kCinemaLoop, 1.0f, 0);
    }
    PlayMenuMusic();
    mPlaying = false;
    if (mBack) mBack->SetVisible(false);
}

long CMeta_Movies::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    if (!mPlaying) {
        if (mPlay && (mPlay->GetEvent() & qelgame::eGUIPressed) != 0 && mFilm) {
            // Picture and sound are separate and start in the same update, which keeps them
            // together.
            mFilm->PlayLoop(0);
            if (g_SoundSystem) {
                g_SoundSystem->PlayLoop(kFilmSound, 0.0f, 1);
                g_SoundSystem->Stop(kHubLoop, 1.0f);
                g_SoundSystem->Stop(kCinemaLoop, 1.0f);
            }
            StopMenuMusic();
            mPlaying = true;
            if (mBack) mBack->SetVisible(true);
        } else if (mState == eIdle && mForm) {
            UpdatePhraseClicks(cursor, qelcore::eKeyPressed);
        }
    } else if (mBack && (mBack->GetEvent() & qelgame::eGUIPressed) != 0 && mFilm) {
        StopFilm(true);
    } else {
        const float time = mFilm ? mFilm->GetTimePosition() : 0.0f;
        // Shows at most one new subtitle per update, so after a long frame the passed ones are
        // caught up one by one.
        if (g_SubtitleIndex < kCinemaSubtitles && mSubtitles[static_cast<std::size_t>(g_SubtitleIndex)].start <= time) {
            const SCinemaSubtitle& s = mSubtitles[static_cast<std::size_t>(g_SubtitleIndex)];
            if (mText) mText->SetText(s.text.c_str());
            // The start goes by film time, but from here on the remaining time is counted down by
            // frame time.
            mRemaining = mDuration = s.duration;
            ++g_SubtitleIndex;
        }
        mRemaining -= seconds;
        if (mText) mText->SetAlpha(CinemaSubtitleAlpha(mRemaining, mDuration, mText->GetAlpha()));
        if (mFilmForm) mFilmForm->Update(seconds, cursor);
    }

    if (mState == eIdle) {
        if (g_MouseCursor) g_MouseCursor->SetVisible(true);
        if (mHasDoor) {
            mDoorArrow.Update(seconds, cursor);
            if (mDoorArrow.mPressed) {
                // Cleared so that one press does one thing: the first stops a running film, and it
                // takes another to leave the room.
                mDoorArrow.mPressed = false;
                if (mPlaying)
                    StopFilm(false);
                else
                    RequestTransition(1);
            }
        }
    }
    if (mFilm) mFilm->Update(seconds, cursor);
    return 0;
}

long CMeta_Movies::Render()
{
    CMetaScreen::Render();
    if (mPlaying) {
        if (g_Dimmer) {
            // At full alpha the dimmer hides the room, so what is still needed is drawn again on
            // top: film, subtitles, stop button and door arrow.
            g_Dimmer->SetAlpha(1.0f);
            g_Dimmer->Render();
        }
        if (mFilm) mFilm->Render();
        if (mFilmForm) mFilmForm->Render();
        if (mBack) mBack->Render();
        if (mHasDoor) mDoorArrow.RenderArrow();
    }
    if (g_DialogManager) g_DialogManager->Render();
    return 0;
}

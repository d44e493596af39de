/*
 * Plays the intro clip with its soundtrack, timed subtitles and skip button, then hands over to
 * the hub. Init opens the clip and works out how long each subtitle stays; Update reads the clip's
 * time, starts subtitles when they are due and decides when to leave; Render draws the clip and
 * lays the dimmer over it for the fades. The clip's position, kept in a global, drives both the
 * subtitles and the fades. A missing clip is not fatal, as Update then leaves at once.
 */
#include "Left/StartRolik.h"

#include "EngineGlobals.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelgame/VideoObject3D.h"

#include <algorithm>

float g_IntroTime = 0.0f;
int g_IntroNextSubtitle = 0;
float g_IntroDuration = 133.0f;
// Start times in seconds, in ascending order: Update waits for one entry at a time, and Init takes
// the gap to the next entry as a subtitle's length.
const float g_IntroSubtitleStarts[kIntroSubtitleCount] = {0.0f,  8.3f,  11.5f, 14.0f,  16.0f,  34.0f,  38.5f,
                                                          40.5f, 62.3f, 66.1f, 70.8f,  73.9f,  80.4f,  87.9f,
                                                          101.1f, 107.5f, 112.5f, 114.4f, 121.7f, 126.9f};

namespace {
const wchar_t* const kSoundtrack = L"Rolik_Gloamrise_XVID";
constexpr float kFade = 0.3f;      // subtitle fade in and out
constexpr float kSkipWindow = 0.5f; // the clip must be this far in, and this far from its end
} // namespace

CStartRolik::~CStartRolik() { Release(); }

// Call it on a new object or after Release, because the model, form and clip pointers are
// overwritten without being freed.
bool CStartRolik::Init()
{
    mSkipPick = LoadTModel(L"dhw_rolik_stuff_01.QELT", L"B_skip_T", 11);
    mForm = LoadForm(L"Data\\Interface\\StartRolikForm.xml");
    if (mForm) {
        mText = mForm->GetChild(L"LText");
        mSkipDef = mForm->GetChild(L"LSkip_def");
        mSkipSel = mForm->GetChild(L"LSkip_sel");
        mSkipDown = mForm->GetChild(L"LSkip_down");
    }
    // The three pictures of the skip button are used as a set; if one is missing, none of them is
    // switched.
    if (mSkipDef && mSkipSel && mSkipDown) {
        mSkipDef->SetAlpha(0.5f);
        mSkipSel->SetVisible(false);
        mSkipDown->SetVisible(false);
    }

    mVideo = new qelgame::CVideoObject3D(g_GameCore);
    // A negative result means failure. The menu music is stopped only after this point, so it
    // keeps playing when there is no clip.
    if (mVideo->CreateClip(1024, 568, L"cinema_movie", L"DataLoc\\Video\\Rolik_Gloamrise.ogv", 0) < 0) {
        delete mVideo;
        mVideo = nullptr;
        LOG_ERROR(L"start create clip failed!");
        return false;
    }

    g_IntroTime = 0.0f;
    StopMenuMusic();
    mVideo->Play(0);
    g_IntroDuration = mVideo->GetDuration();
    if (g_SoundSystem) g_SoundSystem->Play(kSoundtrack, 0.0f, 1);
    mSkipping = false;

    mSubtitles.clear();
    for (int i = 0; i < kIntroSubtitleCount; ++i) {
        const std::wstring key = qelcore::FormatW(L"t_rolik_1_%.2d", i + 1);
        SRolikSubtitle s{};
        // The subtitle keeps the text manager's pointer, not a copy, so that text has to stay
        // valid until the subtitle has been shown.
        s.text = g_TextManager ? g_TextManager->GetText(L"k_roliki", key.c_str()) : L"";
        s.start = g_IntroSubtitleStarts[i];
        s.length = 12.0f;
        if (i < kIntroSubtitleCount - 1) {
            const float gap = g_IntroSubtitleStarts[i + 1] - s.start;
            // A subtitle ends when the next one starts, but after 12 seconds at the latest: the
            // one at 16.0 has a gap of 18 and gets 12, the one at 0.0 gets 8.3. The last has no
            // successor and runs to the end of the clip.
            if (gap != 0.0f) s.length = std::min(gap, 12.0f);
        } else {
            s.length = g_IntroDuration - s.start;
        }
        mSubtitles.push_back(s);
    }
    g_IntroNextSubtitle = 0;
    mSubtitleLeft = 0.0f;
    return true;
}

void CStartRolik::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mForm) mForm->Update(seconds, cursor);
    if (!mVideo) {
        PlayMenuMusic();
        if (g_LogicInstance) g_LogicInstance->GoToHubRoom(9); // deletes this screen
        return;
    }

    mVideo->Update(seconds, cursor);
    g_IntroTime = mVideo->GetTimePosition();

    // At most one subtitle starts per update. If the clip jumps past several start times, the
    // following updates catch up one by one.
    if (g_IntroNextSubtitle < static_cast<int>(mSubtitles.size()) &&
        g_IntroTime >= g_IntroSubtitleStarts[g_IntroNextSubtitle]) {
        const SRolikSubtitle& s = mSubtitles[static_cast<std::size_t>(g_IntroNextSubtitle)];
        if (mText) mText->SetText(s.text);
        mSubtitleLeft = mSubtitleLength = s.length;
        ++g_IntroNextSubtitle;
    }

    mSubtitleLeft -= seconds;
    if (mText) {
        const float shown = mSubtitleLength - mSubtitleLeft;
        // The fade-out is tested first, so it wins when a subtitle is too short for both fades.
        // With 0.15 seconds left the alpha is 0.5; once the time has run out it stays at 0.
        if (mSubtitleLeft < kFade)
            mText->SetAlpha(std::max(mSubtitleLeft / kFade, 0.0f));
        else if (shown < kFade)
            mText->SetAlpha(std::min(shown / kFade, 1.0f));
    }

    // A clip that has stopped by itself is left only when there is a logic object to take over;
    // until then the screen stays.
    if ((mVideo->IsStopped() && g_LogicInstance) || (mSkipping && g_IntroTime > kSkipWindow)) {
        if (g_SoundSystem) g_SoundSystem->Stop(kSoundtrack, 0.5f);
        PlayMenuMusic();
        if (g_LogicInstance) g_LogicInstance->GoToHubRoom(9); // deletes this screen
        return;
    }

    bool hovered = false;
    if (mSkipPick && cursor) hovered = mSkipPick->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
    // Held only picks the picture of the button. The skip itself needs the press to happen on this
    // update with the cursor over the pick model.
    const bool held = g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyHeld);
    if (mSkipDef && mSkipSel && mSkipDown) {
        mSkipDef->SetVisible(!hovered);
        mSkipSel->SetVisible(hovered && !held);
        mSkipDown->SetVisible(hovered && held);
    }

    if (!mSkipping && g_IntroDuration - g_IntroTime > kSkipWindow && g_InputSystem &&
        g_InputSystem->IsButton(0, qelcore::eKeyPressed) && hovered) {
        g_IntroTime = 0.0f;
        mSkipping = true;
    }
}

void CStartRolik::Render()
{
    // The dimmer is shared, so its alpha is set anew before each draw. Here it is opaque and lies
    // behind the clip as a backing.
    if (g_Dimmer) {
        g_Dimmer->SetAlpha(1.0f);
        g_Dimmer->Render();
    }
    if (mVideo) mVideo->Render();
    if (mForm) mForm->Render();
    if (!g_Dimmer) return;
    if (mSkipping) {
        g_Dimmer->SetAlpha(2.0f * g_IntroTime);
        g_Dimmer->Render();
        return;
    }
    // The first and last half seconds fade in opposite directions: at 0.25 seconds the dimmer is
    // at 0.5, and with 0.1 seconds left it is at 0.8.
    if (g_IntroTime < 0.5f) {
        g_Dimmer->SetAlpha(1.0f - 2.0f * g_IntroTime);
        g_Dimmer->Render();
    }
    if (g_IntroDuration - g_IntroTime < 0.5f) {
        g_Dimmer->SetAlpha(1.0f - 2.0f * (g_IntroDuration - g_IntroTime));
        g_Dimmer->Render();
    }
}

void CStartRolik::Release()
{
    if (mVideo) mVideo->Stop(0);
    delete mVideo;
    mVideo = nullptr;
    delete mForm;
    mForm = nullptr;
    // These four were obtained from the form and are not deleted here; they are nulled along with
    // it so that none outlives it.
    mText = mSkipDef = mSkipSel = mSkipDown = nullptr;
    delete mSkipPick;
    mSkipPick = nullptr;
    mSubtitles.clear();
}

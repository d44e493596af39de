#pragma once
// The cinema (room 4): the intro film on the room's screen, in a loop with
// its sound, with the twenty subtitles of its first pass. "BPlay" starts it
// and silences the hub's ambience and music, "BBack" (shown while the film
// runs) or the door stops it. The remote and the painting make remarks.
//
// The subtitles go on from where they were when the film is stopped and
// played again in the same visit, and a film that has looped shows none:
// the next subtitle is counted from the room's start only.
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"

#include <array>
#include <string>

namespace qelgame { class CVideoObject3D; }

struct SCinemaSubtitle {
    std::wstring text;
    float start = 0.0f;    // seconds into the film
    float duration = 0.0f; // seconds on screen
};

constexpr int kCinemaSubtitles = 20;
// The start of subtitle k (0..19) and how long it stays: up to the next one,
// at most 12 s (12 s when both start together); the last until 133 s.
float CinemaSubtitleStart(int k);
float CinemaSubtitleDuration(int k);
// The alpha of a subtitle `remaining` seconds before its end, of `duration`
// in all: in over 0.3 s, out over the last 0.3 s; between the two fades it
// keeps the alpha it has (`current`).
float CinemaSubtitleAlpha(float remaining, float duration, float current);

// The index of the next subtitle to show.
extern int g_SubtitleIndex;

class CMeta_Movies : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_Movies() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    // Stops the film and its sound; the hub loop comes back, and the cinema's
    // own loop too unless the player is leaving through the door.
    void StopFilm(bool withAmbience);

    qelgame::CVideoObject3D* mFilm = nullptr; // owned
    qelgame::CGUIForm* mFilmForm = nullptr;   // owned
    qelgame::CGUIBaseObject* mText = nullptr; // the film form's "LText"
    qelgame::CGUIBaseObject* mPlay = nullptr;
    qelgame::CGUIBaseObject* mBack = nullptr;
    bool mPlaying = false;
    std::array<SCinemaSubtitle, kCinemaSubtitles> mSubtitles{};
    float mRemaining = 0.0f;
    float mDuration = 0.0f;
    CMetaDoorArrow mDoorArrow;
    bool mHasDoor = false;
};

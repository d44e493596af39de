#pragma once
// The intro clip shown full screen the first time a player starts the
// campaign: 20 timed subtitles, a skip button, a fade from and to black, and
// then the hub's cabinet room.
#include <vector>

namespace qelgame { class CMouseCursor; class CTriangleObject3D; class CVideoObject3D; class CGUIForm; class CGUIBaseObject; }

struct SRolikSubtitle {
    const wchar_t* text; // from the text manager
    float start;         // seconds
    float length;        // seconds
};

constexpr int kIntroSubtitleCount = 20;

// The clip's time position, taken from the clip every update; 0 after a skip click.
extern float g_IntroTime;
extern int g_IntroNextSubtitle;
// The clip's duration; 133 s until Init reads it from the clip.
extern float g_IntroDuration;
extern const float g_IntroSubtitleStarts[kIntroSubtitleCount];

class CStartRolik {
public:
    CStartRolik() = default;
    ~CStartRolik();
    CStartRolik(const CStartRolik&) = delete;
    CStartRolik& operator=(const CStartRolik&) = delete;

    // False when the clip cannot be made; the next update then goes straight
    // to the cabinet.
    bool Init();
    // May end the screen: the controller then deletes this object, so
    // nothing of it is touched after that call.
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();
    // Stops and deletes the clip, the form and the pick model.
    void Release();

    qelgame::CTriangleObject3D* mSkipPick = nullptr;
    qelgame::CVideoObject3D* mVideo = nullptr;
    qelgame::CGUIForm* mForm = nullptr;
    qelgame::CGUIBaseObject* mText = nullptr;
    qelgame::CGUIBaseObject* mSkipDef = nullptr;
    qelgame::CGUIBaseObject* mSkipSel = nullptr;
    qelgame::CGUIBaseObject* mSkipDown = nullptr;
    bool mSkipping = false;
    std::vector<SRolikSubtitle> mSubtitles;
    float mSubtitleLeft = 0.0f;
    float mSubtitleLength = 0.0f;
};

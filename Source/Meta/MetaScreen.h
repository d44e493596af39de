#pragma once
// CMetaScreen: one room of the hub (and the base of both mini-games). A scene
// with its room form ("Data\Interface\Form_" + the scene file's name), a fade
// in and out through the shared dimmer, the room asked for next, and the
// hidden stars of the room. The hub manager builds a room, calls Init and
// OnEnter, drives Update and Render and deletes it once the room has faded
// out and asked for another.
//
// States: 3 built -> OnEnter -> 0 entering -> (fade reaches 1) -> 1 idle ->
// RequestTransition -> 2 leaving -> (fade reaches 0) -> 3, and the manager's
// GoTo with the room asked for. Fades run at 3 a second.
//
// Also here, for the rooms: the remarks of clickable room objects
// (SMetaPhrase), the animated light pairs, the hint helper and the views on
// the profile's talk-seen and hint-shown bytes.
#include "Interface/InterfaceBack.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CStaticObject3D; class CTriangleObject3D; }
class CMetaManager;
class CMaxAnim;

// The current profile's bytes themselves, so whatever a room marks is saved with the profile.
extern std::array<std::uint8_t, 50>& g_TalkSeen;
extern std::array<std::uint8_t, 50>& g_HintDone;

// One star lying in a room.
struct SMetaStar {
    qelgame::CStaticObject3D* mModel = nullptr;   // owned, "zvezda_%.2d"
    qelgame::CTriangleObject3D* mPick = nullptr;  // owned, "zvezda_%.2d_T"
    float mTimer = -1.0f; // -1 waiting, 0..1 being picked up, 1 or more gone
    int mSlot = 0;        // slot in the room's star record
};

// The lines of a clickable room object, said in order and then again from the first.
struct SMetaPhrase {
    SMetaPhrase() = default;
    SMetaPhrase(int variants, const wchar_t* keyFormat) : mVariants(variants), mKeyFormat(keyFormat) {}
    // The key of the next line ("t_phone_%.2d" with 1, 2, ... n, 1, ...).
    std::wstring NextKey();

    int mVariants = 1;
    int mNext = 0;
    std::wstring mKeyFormat;
    qelgame::CTriangleObject3D* mPickModel = nullptr; // the room's, not owned
};

class CMetaScreen : public CInterfaceBack {
public:
    enum EState { eEntering = 0, eIdle = 1, eLeaving = 2, eBuilt = 3 };
    static constexpr float kFadeSpeed = 3.0f;

    explicit CMetaScreen(qelgame::CGameCore* core);
    ~CMetaScreen() override;

    long Render() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long ReInit() override;
    // A room keeps its scene as loaded.
    int ResetBack() override { return 1; }

    virtual void CreateStars();
    // Accepted only while idle and no story talk runs.
    virtual bool RequestTransition(int code);
    // Scene, stars and room form; a form that fails to load is logged and the room goes on.
    virtual bool Init(const wchar_t* backFile, int code);
    virtual bool GetBackFlag() { return false; }
    virtual bool IsIdle() { return mState == eIdle; }
    virtual void OnEnter();
    virtual void Resume() {}
    virtual void Restart() {}

    qelgame::CGUIForm* GetForm() const { return mForm; }

    int mState = eBuilt;
    float mFade = 0.0f;
    int mTargetRoom = 17;
    qelgame::CGUIForm* mForm = nullptr;
    std::vector<SMetaStar> mStars;
    const wchar_t* mStarModelFile = nullptr;
    const wchar_t* mStarPickFile = nullptr;
    int mRoomCode = -1;
    CMetaManager* mManager = nullptr;
    // Clickable objects by pick-model name.
    std::map<std::wstring, SMetaPhrase> mPhrases;

protected:
    // The stars not yet gone.
    void RenderStars();
    // The dimmer over everything while the room is not idle.
    void RenderDimmer();
    // Scene, room form, hub buttons form and stars.
    void RenderBase();

    // Light pairs: the model "A_..." follows the keyframe animation without the "A_".
    void AddLightPairs(const wchar_t* modelFormat, const wchar_t* animFormat, int count);
    void UpdateLightPairs();

    // Looks the phrases' pick models up in the scene.
    void BindPhrases();
    // A press (mode 1) or release (mode 4) of the left button on a phrase's
    // object says its next line through the dialogue manager.
    void UpdatePhraseClicks(qelgame::CMouseCursor* cursor, int mode);

    // Enables or disables a child of the room form (nothing without one).
    void EnableFormChild(const wchar_t* name, bool enable);

    // A story talk of the room: the talker tells story `dialogue` + 1, the
    // form's back button waits for its end and the talk counts as seen.
    void StartRoomTalk(int dialogue);
    // The talker's frame: true while a talk is up (the room waits for it);
    // once a talk this room started has ended, the back button comes back.
    bool UpdateRoomTalk(float seconds, qelgame::CMouseCursor* cursor);

private:
    struct SLightPair {
        qelgame::CBaseGeometryObject* model = nullptr;
        CMaxAnim* anim = nullptr;
    };
    std::vector<SLightPair> mLights;
    bool mRoomTalkStarted = false; // a talk was started here and has not been seen to end
};

// The most recently built room; the hub's script commands act on it.
extern CMetaScreen* g_MetaScreen;

// The form file of a room: the first "Data\Backs\" of the scene path becomes
// "Data\Interface\Form_" (a path without it stays as it is).
std::wstring MetaFormFile(const wchar_t* backFile);

// Hint helpers of the rooms (on g_HintMenu; nothing without it).
bool MetaHintShown();
void MetaCloseHints();
// SelectHint, then Show at the point with the eight placement values.
void MetaShowHint(const wchar_t* name, float x, float y, float z, int clear, int a, int b, float c, float d, int e,
                  int f, int sound);

// Left button state through the game core's input (false without one).
bool MetaButton(int mode);
// The pick model is hit at the cursor's interface point.
bool MetaPicked(const qelgame::CTriangleObject3D* pick, qelgame::CMouseCursor* cursor);

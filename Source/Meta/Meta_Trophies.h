#pragma once
// The trophy room (room 7): eighteen places on the shelves, each showing its
// trophy once the award is earned. Earned trophies sparkle now and then at
// the points of their point model; resting the cursor on a place, earned or
// not, shows the award's name and how to win it (the last one with the
// player's best time reserve). The door leads to the right hall, or back to
// the main menu when the room was entered from there to look at the awards.
#include "Meta/MetaScreen.h"

#include <array>
#include <vector>

// One flash of a sparkle point over its second: rises in 0.3 s, holds, fades
// over the last 0.3 s.
float ShinePulse(float t);

// The sparkle points of one place.
struct SShineSet {
    std::vector<qelmath::Vec3<float>> points;
    std::vector<float> timers;   // a point flashes while its timer is below 1
    std::vector<float> speeds;   // radians a second about y
    int count = 0;
};

constexpr int kTrophyPlaces = 18;
// Where each place's hint points (read anew by every initialisation).
extern std::array<qelmath::Vec3<float>, kTrophyPlaces> g_TrophyHintPoints;

class CMeta_Trophies : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_Trophies() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    // The door arrow over "portal_T": hidden until the cursor is on the door,
    // then it bobs at the cursor; a press there asks to leave.
    void UpdateDoorArrow(float seconds, qelgame::CMouseCursor* cursor);

    std::array<qelgame::CTriangleObject3D*, kTrophyPlaces> mPicks{}; // the scene's
    std::array<SBackObject*, kTrophyPlaces> mEntries{};               // the scene's
    std::array<SShineSet, kTrophyPlaces> mShines{};
    qelgame::CStaticObject3D* mSparkle = nullptr; // owned
    int mShownHint = -1;

    // The door arrow: the room's own record, not an entry of the scene.
    SBackObject mArrow;
    qelgame::CTriangleObject3D* mPortal = nullptr; // the scene's
    qelmath::Vec3<float> mArrowHome;
    qelmath::Vec3<float> mArrowOffset{0.0f, 0.0f, -10.0f};
    qelmath::Vec3<float> mArrowDirection{0.0f, 0.0f, 1.0f};
    float mArrowPhase = 0.0f;
    bool mPortalPressed = false;
};

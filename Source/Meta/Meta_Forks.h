#pragma once
// The three halls that join the hub's rooms: the fork hall (room 0) between
// the cabinet and the two corridors, the right hall (2) with the secretary's
// office and the laboratory, and the left hall (1), whose three doors stay
// locked until the player drags the matching key onto the lock.
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"

#include <array>

class CMeta_BaseFork : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_BaseFork() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    // portal (to the cabinet), left door, right door, exit
    std::array<CMetaDoorArrow, 4> mArrows;
    bool mHintUp = false;
};

class CMeta_ForkRight : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_ForkRight() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    // portal (to the fork hall), left, right and centre door
    std::array<CMetaDoorArrow, 4> mArrows;
    bool mHintUp = false;
};

class CMeta_ForkLeft : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_ForkLeft() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    // A dragged key let go at the point: true when it opened its lock (key i
    // opens lock i: centre, right, left); a wrong lock says so and the key flies home.
    bool OnLockClick(const qelmath::Vec3<float>& point, int key);

    // portal, left, right and centre door
    std::array<CMetaDoorArrow, 4> mArrows;
};

// The pick model of each lock and the number of its "BDoor%i" / "BLock%i" buttons.
struct SMetaLock {
    const wchar_t* pick;
    int button;
};
extern const SMetaLock kMetaLocks[3];

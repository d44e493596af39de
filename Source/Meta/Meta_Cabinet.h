#pragma once
// The cabinet (room 9): the room the hub opens first and after a level whose
// commanders' talk is pending. The general, the trader or the sultan stands
// in it for the talk of the map's selected cell; some talks end by starting
// the catapult game. Clickable objects make remarks; fires flicker.
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"

#include <array>

// Lets the cabinet start the pending talk when it opens; the campaign
// controller sets it (every frame of the intro, and after a level whose
// cabinet talk is pending); the cabinet clears it.
extern bool g_CabinetTalkArmed;

struct SMetaTalk {
    int cell;
    int dialogue; // talk-seen byte; dialogue + 1 is the story number
    int speaker;  // cabinet only: 0 general, 1 trader, 2 sultan
};

// True when the map's selected cell has a cabinet talk not yet seen.
bool IsCabinetTalkPending();
// The first row with the map's selected cell and an unseen dialogue, from
// row `firstCounted` on; null when none (or without a map).
const SMetaTalk* FindPendingTalk(const SMetaTalk* table, int rows, int firstCounted);
bool IsTalkPending(const SMetaTalk* table, int rows, int firstCounted);
// The catapult level file a talk of the cell leads to, null when the talk leads nowhere.
const wchar_t* CabinetSpecialLevel(int cell);

class CMeta_Cabinet : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_Cabinet() override;
    bool Init(const wchar_t* backFile, int code) override;
    void OnEnter() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    long ReInit() override;
    // Shows the speaker of the pending talk; with start also starts it.
    void StartTalk(bool start);

    std::array<SBackObject*, 3> mSpeakers{}; // general, trader, sultan (speaker order)
    CMetaDoorArrow mDoorArrow;
    bool mFirstKindHint = false;  // "cab_hint_01" or "hint_shop_02" disabled buttons
    bool mSecondKindHint = false; // a key hint disabled buttons
    bool mTalkStarted = false;    // a talk was started and has not been seen to end
};

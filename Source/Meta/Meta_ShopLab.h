#pragma once
// The laboratory (room 6): the way into the upgrade shop. Resting the cursor
// on the shop drawing runs the machine for 0.7 s and holds it there; moving
// away lets it finish; a click on the drawing opens the shop (code 14). The
// figure in the room makes six remarks in turn; the room has story talks of
// its own and a portal back to the right hall.
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"

#include <array>

class CMaxAnimChild;

// True when the map's selected cell has a laboratory talk not yet seen; the
// table's first row (cell 2) never counts here, though the room plays it.
bool IsLabTalkPending();

// Figure remarks shown in this run (they go on in turn from room to room).
extern int g_LabRemarkCount;

class CMeta_ShopLab : public CMetaScreen {
public:
    static constexpr int kPartCount = 13;
    static constexpr float kHoldAfter = 0.7f;

    using CMetaScreen::CMetaScreen;
    ~CMeta_ShopLab() override;
    bool Init(const wchar_t* backFile, int code) override;
    void OnEnter() override { CMetaScreen::OnEnter(); }
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    void StartTalk();
    // The machine while the drawing is hovered.
    void UpdateBlueprints(float seconds, qelgame::CMouseCursor* cursor);

    std::array<CMaxAnimChild*, kPartCount> mParts{}; // owned
    qelgame::CTriangleObject3D* mShopPick = nullptr;   // the scene's "magaz_T"
    qelgame::CTriangleObject3D* mFigurePick = nullptr; // the scene's "telo_T"
    CMetaDoorArrow mDoorArrow;
    // The hover starts afresh in every visit, so the machine is never found
    // dead after a trip to the shop through the drawing.
    bool mHover = false;
    float mHoverTime = 0.0f;
    bool mShopHintUp = false;
    bool mKeyHintUp = false;
};

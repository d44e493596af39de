#pragma once
// The secretary's office (room 8): a story talk of its own after some levels,
// remarks of its objects, candles and a portal back to the right hall.
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"

// True when the map's selected cell has a secretary talk not yet seen.
bool IsSecretaryTalkPending();

class CMeta_Secretary : public CMetaScreen {
public:
    using CMetaScreen::CMetaScreen;
    ~CMeta_Secretary() override;
    bool Init(const wchar_t* backFile, int code) override;
    void OnEnter() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    void StartTalk();

    CMetaDoorArrow mDoorArrow;
};

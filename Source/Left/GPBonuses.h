#pragma once
// The HUD's paid bonuses: end production, drop products and time stop, each
// with a price and a cooldown shown by a dial timer on its button.
#include "Left/GUITimer.h"

namespace qelgame { class CStaticObject3D; class CGUIBaseObject; class CMouseCursor; }
namespace Sparvex { class CParticleEffect; }
class CContainer;
class CGamePanel;

// The money last shown to the bonuses of the running level.
extern int g_BonusMoney;

class CGPBonuses {
public:
    CGPBonuses();
    ~CGPBonuses();
    CGPBonuses(const CGPBonuses&) = delete;
    CGPBonuses& operator=(const CGPBonuses&) = delete;

    void Init(CContainer* form, int loadParam);
    // Reads prices, cooldowns and the time-stop length from a "Bonuses" root.
    void ReadTable(const class TiXmlElement* root);
    void Reset(int count);
    void SetMoney(int money);
    void Update(float dt, qelgame::CMouseCursor* cursor);
    void Render();

    Sparvex::CParticleEffect* mTimeStopFx = nullptr;
    qelgame::CGUIBaseObject* mBacks[3] = {};
    qelgame::CGUIBaseObject* mButtons[3] = {};
    qelgame::CStaticObject3D* mIcons[3] = {};
    CGUITimer mTimers[3];
    int mUsable = 0;
    float mCooldowns[3] = {10.0f, 10.0f, 10.0f};
    float mTimeStopLength = 2.0f;
    int mPrices[3] = {10, 10, 10};
    CGamePanel* mOwner = nullptr;

private:
    bool Use(int index);
};

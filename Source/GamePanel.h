#pragma once
// The level's HUD ("Data\Interface\GamePanel.xml"): money, time, free
// workers, the gold and silver badges, the task lines, five buy slots, the
// menu, warehouse, transport and armoury buttons, the bonuses and the goods
// transport. Clicks on its buttons become calls on the level.
#include "Left/GPBonuses.h"
#include "LevelObjects/Transport.h"
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <array>
#include <string>

class CBaseLevel;
class CContainer;
class CAnimManagerKt;
namespace qelgame { class CMouseCursor; class CStaticObject3D; class CTriangleObject3D; class CGUIBaseObject; class CGUIButton; }
namespace Sparvex { class CParticleEffect; }

constexpr int kBuySlotCount = 5;
constexpr int kBuyIconCount = 10;
constexpr int kTaskLineCount = 4;

// x of buy slot 2 minus x of slot 1.
extern float g_BuySlotSpacing;
// Where the form placed the armoury button; it moves to the protector's slot.
extern qelmath::Vec3<float> g_DefUpgradeHome;

// Icon index of a buyable kind 1..5 at a sub-level; -1 for any other kind.
int GetBuySlotIndex(int kind, int subLevel);

class CGamePanel {
public:
    using Vec3 = qelmath::Vec3<float>;

    struct SBuySlot {
        int kind = 0; // 0 empty, else buyable 1..5
        int subLevel = 0;
        int price = 0;
        bool available = false;
        bool enabled = false;
    };

    CGamePanel();
    virtual ~CGamePanel();
    CGamePanel(const CGamePanel&) = delete;
    CGamePanel& operator=(const CGamePanel&) = delete;

    virtual int GetBuyablePrice(int kind) const;
    // Indexes 0..6; any other value logs "WRONG WEAPON!".
    virtual void SetWeapon(int index);
    virtual void UpdateBuyButtons(int money, bool hasFreeWorkers);
    virtual void ShowGoalTime(int mode, int seconds);
    virtual void AddIncome(int amount);
    virtual void SetMoney(int money);
    virtual void SetCartTime(float seconds) { mTransport.mTripTime = seconds; }
    virtual void SetTransportValue(int count) { mTransport.Depart(count); }
    virtual bool IsTransportAway() const { return mTransport.IsAway(); }
    virtual int GetTransportLevel() const { return mTransport.mVehicleLevel; }
    virtual bool UseBonusEndProduction(int price);
    virtual bool UseBonusDropProducts(int price);
    virtual bool UseBonusTimeStop(int price, float seconds);
    virtual void UpgradeTransport();
    virtual void AddBuyable(int kind, bool available);
    virtual void ClearBuyables();
    virtual bool HasBuyables() const;
    virtual int Load(int loadParam) { return mMemControl.Load(loadParam); }
    virtual int UnLoad(int loadParam) { return mMemControl.UnLoad(loadParam); }
    virtual void Render();
    virtual void SetWorkersNum(int count);
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void UpdateFades(float dt);
    // The first buy slot alone (the tutorials' scripted steps).
    virtual void UpdateBuying(float dt, qelgame::CMouseCursor* cursor);
    // The warehouse button alone; true when it opened the warehouse window.
    virtual bool UpdateButtons(float dt, qelgame::CMouseCursor* cursor);
    virtual void Release() { mMemControl.Release(); }
    virtual bool ReInit();
    virtual void Reset(int bonusesLevel);
    virtual bool Init(int loadParam);

    void SetProtectorBuyLevel(int level);
    void SetHelperBuyLevel(int level);
    qelgame::CStaticObject3D* GetBuyIcon(int kind, int subLevel) const;
    void SetTask(int line, int iconIndex, int have, int need, const wchar_t* textKey);
    void SetGoalTimeText(int seconds);
    const SBuySlot* FindSlot(int kind) const;

    Sparvex::CParticleEffect* mTimeAlert = nullptr;
    CMemControlKt mMemControl;
    CContainer* mForm = nullptr;
    CTransport mTransport;
    CGPBonuses mBonuses;
    Sparvex::CParticleEffect* mBuildFx = nullptr;
    qelgame::CGUIBaseObject* mMountButton = nullptr;   // BGMount
    qelgame::CGUIBaseObject* mRedWork = nullptr;       // BGRedWork
    qelgame::CGUIBaseObject* mGoldBadge = nullptr;     // BGGoldT
    qelgame::CGUIBaseObject* mSilverBadge = nullptr;   // BGSilverT
    qelgame::CGUIBaseObject* mDefUpgrade = nullptr;    // BDefUpgrade
    CAnimManagerKt* mTransportAnim = nullptr;
    qelgame::CGUIBaseObject* mMenuButton = nullptr;
    qelgame::CGUIBaseObject* mMoneyLabel = nullptr;
    qelgame::CGUIBaseObject* mTimeLabel = nullptr;
    qelgame::CGUIBaseObject* mGoldTimeLabel = nullptr;
    qelgame::CGUIBaseObject* mNeedLabels[kTaskLineCount] = {};
    qelgame::CGUIBaseObject* mHaveLabels[kTaskLineCount] = {};
    qelgame::CGUIBaseObject* mWorkersLabel = nullptr;
    Vec3 mTaskPos[kTaskLineCount] = {};
    qelgame::CStaticObject3D* mGoalIcons[29] = {};
    qelgame::CStaticObject3D* mTaskIcons[kTaskLineCount] = {}; // into mGoalIcons
    std::wstring mTaskKeys[kTaskLineCount];
    float mCheckAlpha[kTaskLineCount] = {-1.0f, -1.0f, -1.0f, -1.0f};
    qelgame::CStaticObject3D* mCheck = nullptr;
    qelgame::CStaticObject3D* mSlotBack = nullptr;
    qelgame::CStaticObject3D* mSlotBackDis = nullptr;
    qelgame::CGUIButton* mBuyButtons[kBuySlotCount] = {};
    qelgame::CStaticObject3D* mBuyIcons[kBuyIconCount] = {};
    qelgame::CStaticObject3D* mBuyIconsDis[kBuyIconCount] = {};
    qelgame::CTriangleObject3D* mSlotPicks[kBuySlotCount] = {};
    qelgame::CGUIBaseObject* mUpCart = nullptr; // BUpCart
    Vec3 mSlotPos[kBuySlotCount] = {};
    std::array<SBuySlot, kBuySlotCount> mSlots{};
    int mShownTime = 0;
    std::wstring mTimeText; // the clock's text, kept so that its storage is reused every second
    CBaseLevel* mLevel = nullptr;

    // What the level last showed (the labels may be missing).
    int mMoney = 0;
    int mWorkers = 0;
    int mBonusesLevel = 0;
    int mWeapon = 0;
    bool mRedWorkShown = false;

private:
    void UpdateSlot(int i, float dt, qelgame::CMouseCursor* cursor);
    void LoadGoalIconTable(int loadParam);
    void CreateBuyButtons();
};

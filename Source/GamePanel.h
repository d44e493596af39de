#pragma once
// The level's HUD: money, workers, buy slots, weapon, transport and goal
// times. Stand-in: it keeps what the level tells it (money, workers, buy
// slots with their enabled state, buy levels, weapon, transport trip) so that
// the level's services can run and be checked; its form, buttons, bonuses
// and drawing come with the HUD.
#include <vector>

class CBaseLevel;
namespace qelgame { class CMouseCursor; }

class CGamePanel {
public:
    struct SBuySlot {
        int kind = 0;        // buyable 1..5
        bool available = false;
        bool enabled = false;
        int subLevel = 0;
    };

    CGamePanel() = default;
    virtual ~CGamePanel() = default;
    CGamePanel(const CGamePanel&) = delete;
    CGamePanel& operator=(const CGamePanel&) = delete;

    bool Init(int) { return true; }
    int Load(int) { return 1; }
    int UnLoad(int) { return 1; }
    bool ReInit() { return true; }
    void Release() {}
    void Render() {}
    void Update(float, qelgame::CMouseCursor*) {}
    void UpdateFades(float) {}
    // Clears the buy slots and the transport; the bonus level for the bonuses.
    void Reset(int bonusesLevel);
    // Adds a slot of the kind, or makes an existing one available again.
    void AddBuyable(int kind, bool available);
    void ClearBuyables() { mSlots.clear(); }
    // Some slot is enabled.
    bool HasBuyables() const;
    void UpdateBuyButtons(int money, bool hasFreeWorkers);
    int GetBuyablePrice(int kind) const;
    void SetMoney(int money) { mMoney = money; }
    void SetWorkersNum(int count) { mWorkers = count; }
    void SetCartTime(float seconds) { mCartTime = seconds; }
    void SetTransportValue(int count) { mTransportValue = count; mTransportElapsed = 0.0f; }
    bool IsTransportAway() const { return mCartTime > mTransportElapsed; }
    void SetProtectorBuyLevel(int level);
    void SetHelperBuyLevel(int level);
    // Indexes 0..6; any other value logs "WRONG WEAPON!".
    void SetWeapon(int index);
    void ShowGoalTime(int mode, int seconds) { mGoalTimeMode = mode; mGoalTimeSeconds = seconds; }
    const SBuySlot* FindSlot(int kind) const;

    CBaseLevel* mLevel = nullptr;
    std::vector<SBuySlot> mSlots;
    int mMoney = 0;
    int mWorkers = 0;
    int mBonusesLevel = 0;
    int mWeapon = 0;
    int mTransportValue = 0;
    int mGoalTimeMode = 0;
    int mGoalTimeSeconds = 0;
    bool mRedWork = false;
    float mCartTime = 0.0f;
    float mTransportElapsed = 1000000.0f;
};

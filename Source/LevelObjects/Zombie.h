#pragma once
// Zombies: the field objects that attack the village. CZombie holds what
// every kind shares (health and its regeneration, the movement segment, the
// vampire fighting it, the state, the shadow and the hit effect) and the
// operations the level, the creatures and the weapons call. The hub's
// mini-games derive their enemies from the kinds, so these virtuals are a
// contract for them too.
#include "Levels/FieldObject.h"
#include "LevelObjects/RoamArea.h"
#include "MemControlKt.h"

#include <string>

class CBaseLevel;
class CCreature;
namespace qelgame { class CStaticObject3D; class CTriangleObject3D; }
namespace Sparvex { class CParticleEffect; }

enum EZombieKind { eZombieDohl = 0, eZombieZdorov = 1, eZombieLet = 2, eZombieSlug = 3 };

enum EZombieState {
    eZsAppearing = 0, // digging out (the slug: not started)
    eZsCatching = 1,  // a dohl jumping onto a vampire and biting it
    eZsWalking = 2,
    eZsDying = 3,
    eZsLeaving = 4,
    eZsStunned = 5,
    eZsSplitting = 6,
};

// What a caught or harassed vampire tells the zombie that holds it when it
// goes away or is freed: let go of the victim.
struct IZombieEater {
    virtual void ReleaseVictim() = 0;

protected:
    ~IZombieEater() = default;
};
struct IZombieHarasser {
    virtual void ReleaseVictim() = 0;

protected:
    ~IZombieHarasser() = default;
};

// Seconds since the last zombie death sound; the campaign controller advances it.
extern float g_ZombieDeathSoundTimer;
// How many zombies have played their start sound (the next picks the sample).
extern int g_ZombieStartSoundCounter;

// "dohl", "zdorov", "let", "slug"; "noZombie" for any other kind.
const wchar_t* ZombieNameByKind(int kind);

class CZombie : public IFieldRenderable, public ILoad {
public:
    using Vec3 = qelmath::Vec3<float>;

    CZombie();
    ~CZombie() override;
    CZombie(const CZombie&) = delete;
    CZombie& operator=(const CZombie&) = delete;

    void Render() override { DoRender(); }
    Vec3* GetPosition(Vec3* out) override = 0;
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }
    virtual bool HitsHead(qelgame::CMouseCursor*) { return false; }
    // Stuns the kinds that can be stunned; always false.
    virtual bool Stun() { return false; }
    virtual bool IsWounded() const { return mMaxHealth > mHealth; }
    // Only once: tells the attacker and marks the zombie for deletion.
    virtual void Remove();
    virtual bool IsRemoved() const { return mRemoved; }
    // Accepted only while nobody fights it, it is not removed and it walks,
    // bites, or leaves still inside the field.
    virtual bool SetAttacker(CCreature* attacker);
    virtual void ReleaseAttacker();
    // A fighter that reached the zombie pulls it to itself.
    virtual void WalkTo(float x, float y, float z);
    virtual void TakeDamage(float damage);
    virtual Vec3 PredictPosition(float speed, float x, float y, float z) const;
    virtual void DoUpdate(float, qelgame::CMouseCursor*) {}
    virtual void DoRender() {}
    virtual bool Init(int loadParam);
    virtual bool ReInit();
    virtual void Release();
    virtual void RenderShadow();

    bool Load(int loadParam) override { return mOwned.Load(static_cast<unsigned>(loadParam)) == 1; }
    bool UnLoad(int loadParam) override { return mOwned.UnLoad(static_cast<unsigned>(loadParam)) == 1; }

    // The attacker is told that this zombie is no longer its target.
    void TellAttacker();
    // One health point back per period while wounded (after the state step).
    void Regenerate(float dt);
    // The frame's left click landed on this pick model at the cursor.
    static bool ClickHits(qelgame::CMouseCursor* cursor, qelgame::CTriangleObject3D* pick);
    static bool CursorOn(qelgame::CMouseCursor* cursor, qelgame::CTriangleObject3D* pick);
    void PlayHitVoice() const;

    Sparvex::CParticleEffect* mHitEffect = nullptr;
    CMemControlKt mOwned;
    CRoamArea mRoam;
    qelgame::CStaticObject3D* mShadow = nullptr;
    float mLeapProgress = 0.0f;
    bool mRemoved = false;
    bool mEngaged = false;
    float mMaxHealth = 0.0f;
    float mHealth = 0.0f;
    float mWalkTime = 0.0f;
    float mRegenPeriod = 1.0f;
    float mRegenTimer = 0.0f;
    float mSinceHit = 1000.0f;
    float mLeaveSpeed = 1.0f;
    bool mOutside = false;
    float mStunTimer = 0.0f;
    int mVoice = 0;
    CBaseLevel* mLevel = nullptr;
    CCreature* mAttacker = nullptr;
    int mKind = eZombieDohl;
    int mState = eZsAppearing;
    bool mNoDrop = false;
};

// Voice number (0..6) of a voice index; -1 for an index outside 0..6.
int ZombieVoiceNumber(int voice);
void PlayZombieSound(const wchar_t* name, int flag);
// A click hit a zombie: one of "Zombie_click_1" .. "Zombie_click_4".
void PlayZombieClickVoice();

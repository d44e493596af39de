#pragma once
// The protector: the fighting vampire. It roams the field and, whenever the
// level offers it a zombie it can fight, chases it at high speed and hits it
// until one of them is gone. Its equipment follows the player's shop level:
// bare fists, a sabre, a helmet (which cannot be knocked down and takes on
// big zombies) or a carbine (which shoots flying zombies from afar and
// clubs the others with its butt). It cannot be caught, harassed or burned,
// and a knock-down only throws it aside.
#include "LevelObjects/Creature.h"

class CAnimManagerKt;
class CAnimUni;
class CZombie;

enum EProtectorEquipment { eEquipBasic = 0, eEquipClub = 1, eEquipHelm = 2, eEquipRange = 3 };

class CCrProtector : public CCreature {
public:
    CCrProtector();
    ~CCrProtector() override;

    bool SetEater(IZombieEater*) override { return false; }
    bool SetHarasser(IZombieHarasser*) override { return false; }
    void ReleaseEater() override;
    // Thrown aside over 0.5 s without damage; refused with the helmet,
    // while appearing and while already down.
    bool KnockDown(const Vec3& push) override;
    void Strike() override;
    void Place(float x, float y, float z) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;

    // Drops the fight and shows the new equipment at once.
    virtual void SetEquipment(int equipment);
    // The target is released and forgotten; the protector looks again.
    void OnTargetLost() override;
    virtual bool GribnikClick(qelgame::CMouseCursor* cursor);
    virtual bool Init(int loadParam, int equipment);

    // The animations of the current equipment (the others stay null).
    void InitAnimations(int loadParam);
    // What the next hit takes off the target.
    float HitDamage() const;

    CAnimManagerKt* mBody = nullptr;
    CAnimManagerKt* mOverlay = nullptr;
    CAnimUni* mWalkAnims[8] = {};
    CAnimUni* mFallAnim = nullptr;
    CAnimUni* mBattleAnim = nullptr;
    CAnimUni* mClubWalk[8] = {};
    CAnimUni* mClubBattle = nullptr;
    CAnimUni* mClubFall = nullptr;
    CAnimUni* mRangeWalk[8] = {};
    CAnimUni* mRangeFall = nullptr;
    CAnimUni* mRangeBattle = nullptr;
    CAnimUni* mRangeShoot = nullptr;
    CAnimUni* mHelmWalk[8] = {};
    CAnimUni* mHelmFall = nullptr;
    CAnimUni* mHelmBattle = nullptr;
    Sparvex::CParticleEffect* mAppearEffect1 = nullptr;
    Sparvex::CParticleEffect* mAppearEffect2 = nullptr;
    int mSector = 0;
    int mAnimMode = 3; // 0 walking, 1 fighting, 2 falling, 3 before the first walk
    int mPhase = 0;    // 0 looking for a target, 1 chasing, 2 attacking
    float mAttackTimer = 0.0f;
    float mMeleeRange2 = 1600.0f;
    float mStrikeTimer = 1.0f;
    bool mShootTarget = false; // the target is what the equipment is made for
    int mEquipment = eEquipBasic;
    CZombie* mTarget = nullptr;

protected:
    void WalkAnimation();
    void FallAnimation();
    void FightAnimation(bool shoot);
    void Fight(float dt);
    // The search of the equipment: a zombie that accepted this protector.
    CZombie* FindTarget();
    void AimAtTarget();
    // The body and the overlay at `at`, mirrored when mFacing is -1 and
    // squashed by mSquash.
    void PlacePlayers(const Vec3& at);

    float mFacing = 1.0f;
    float mSquash = 1.0f;
    bool mPlaced = false;
    bool mVoiced = false;
};

#pragma once
// The balcony (room 5): a pastime without score or end. The player shoots
// pumpkin shells with the mouse at flying zombies crossing the night sky; a
// hit bursts them, and the door leads back to the left hall.
//
// World of the game: x across the screen, y the depth toward the targets
// (shells fly from 0 to DistanceToTheBirds and beyond), z the height. The
// targets fly at depth 200; shells are drawn in that plane too and only their
// depth value steers their size, fade, the castle edge and their end.
//
// Tuning: "Data\Levels\BalconyLevels\Level_01.xml", a root element "Level"
// whose attributes are named after the tuning globals below. Unlike the other
// data files, the root and the attribute names match only with their exact
// case. Targets and shells are made when the game starts and move between the
// idle pools and the lists in flight.
#include "LevelObjects/ZombieFly.h"
#include "Meta/MetaDoorArrow.h"
#include "Meta/MetaScreen.h"
#include "qelgame/Models.h"

#include <string>
#include <vector>

namespace Sparvex { class CParticleEffect; }

extern float DelayBeforeAppearNextFlyTarget;
extern int MaxNumOfFlyTargetsAtOneTime;
extern float ExplosionPartsGravity;
extern float MinRandTargetStartPZ;
extern float AddToMinRandTargetStartPZ;
extern float MinRandTargetEndPZ;
extern float AddToRandTargetEndPZ;
extern float FacBirdScale0;
extern float FacBirdScale1;
extern float FacBirdScale2;
extern int MaxNumOfMissilesAtOneTime;
extern float BeforeNextShootTime;
extern float MissileStartVX;
extern float MissileStartVY;
extern float MissileStartVZ;
extern float MissileStartAX;
extern float MissileStartAY;
extern float MissileStartAZ;
extern float ScaleDevider;
extern float MissileDisappearEdgeY;
extern float MissileCastleEdgeY;
extern float CastleOffsetZ;
extern float MissileFacScale;
extern float MissileStartPZ;
extern float DistanceToTheBirds;
extern float TimeToTheBirds;
extern float BirdsFlyFacSpeed0;
extern int EnableMissileScale;
extern float MissileFacAlpha;
extern float FactorGameSpeed;

// Every tuning value back to its default.
void ResetBalconyTuning();
// The launch velocity that brings a shell from `start` to `target` in
// `time` under the acceleration.
qelmath::Vec3<float> BalconyLaunchVelocity(const qelmath::Vec3<float>& start, const qelmath::Vec3<float>& target,
                                           const qelmath::Vec3<float>& acceleration, float time);

class CMeta_Balcony : public CMetaScreen {
public:
    using V3 = qelmath::Vec3<float>;

    // A flying zombie that crosses the sky once from left to right, at its
    // size class's scale and its own speed, and bursts into falling parts
    // when a shell hits it.
    class CFlyTarget : public CZombieFly {
    public:
        using CZombieFly::GetPosition;

        void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
        void DoRender() override;

        virtual void SetSizeClass(int sizeClass);
        virtual int GetSizeClass() const { return mSizeClass; }
        virtual void Revive();
        virtual void SetScale(float scale) { mScale = scale; }
        virtual float GetScale() const { return mScale; }
        virtual void SetSpeedFactor(float factor) { mSpeedFactor = factor; }
        virtual bool HasFlownThrough() const { return mFlownThrough; }
        virtual void OnHit();
        // Where it is drawn: the flight offset plus the position.
        virtual V3 GetPosition() const { return mHeightOffset + mRoam.mPos; }

        float mFallDepth = 0.0f;
        float mFallTime = 0.0f;
        float mScale = 1.0f;
        float mSpeedFactor = 1.0f;
        bool mFlownThrough = false;
        int mSizeClass = 0;

    private:
        void PlaceModel(float dt, qelgame::CMouseCursor* cursor);
    };

    // A pumpkin shell on its parabola into the depth. It looks for a target
    // once, when it reaches the targets' distance: a hit bursts the target
    // and the shell shows its splash until that has ended; a miss flies on
    // until it vanishes beyond MissileDisappearEdgeY.
    class CMissile : public qelgame::CStaticObject3D {
    public:
        explicit CMissile(qelgame::CGameCore* core);
        ~CMissile() override;
        CMissile(const CMissile&) = delete;
        CMissile& operator=(const CMissile&) = delete;

        long Render() override;
        long Update(float seconds, qelgame::CMouseCursor* cursor = nullptr) override;

        // Takes the effect (the one held is deleted) and stops it.
        virtual void SetEffect(Sparvex::CParticleEffect* effect);
        virtual bool IsPastEdge() const { return mD.y > MissileCastleEdgeY; }
        virtual bool IsFinished() const { return mFinished; }
        virtual void Reset();
        virtual void SetStartPosition(float x, float y, float z) { mS = V3(x, y, z); }
        virtual void SetVelocity(float x, float y, float z) { mV = V3(x, y, z); }
        virtual void SetAcceleration(float x, float y, float z) { mA = V3(x, y, z); }

        float mTime = 0.0f;
        bool mFinished = false;
        bool mTested = false;
        bool mExploding = false;
        V3 mS, mV, mA, mD;
        Sparvex::CParticleEffect* mEffect = nullptr; // owned
    };

    explicit CMeta_Balcony(qelgame::CGameCore* core);
    ~CMeta_Balcony() override;
    CMeta_Balcony(const CMeta_Balcony&) = delete;
    CMeta_Balcony& operator=(const CMeta_Balcony&) = delete;

    long Render() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    bool Init(const wchar_t* backFile, int code) override;
    void Restart() override;

    void SetLevelPath(const wchar_t* name);
    void LoadLevel();
    void ResetCounters();
    void CreateFlyTargets();
    void CreateMissiles();
    void UpdateShooting(float t, qelgame::CMouseCursor* cursor);
    void UpdateTargets(float t);
    void UpdateFlights(float t, qelgame::CMouseCursor* cursor);
    void RenderTargets(int sizeClass);
    void RenderFarShells();
    void RenderNearShells();

    qelgame::CBaseGeometryObject* mWindowFon = nullptr; // the scene's
    qelgame::CBaseGeometryObject* mCastle = nullptr;    // the scene's
    qelgame::CBaseGeometryObject* mFirs = nullptr;      // the scene's
    CMetaDoorArrow mDoorArrow;
    float mShotTimer = 0.0f;
    float mTargetTimer = 0.0f;
    std::wstring mLevelPath;
    CFlyTarget* mPreloaded = nullptr;              // owned; keeps the target models loaded
    Sparvex::CParticleEffect* mSplash = nullptr;   // owned; every shell gets a clone
};

// One balcony at a time: the pools and the lists in flight (owned pointers).
extern std::vector<CMeta_Balcony::CFlyTarget*> g_BalconyIdleTargets;
extern std::vector<CMeta_Balcony::CFlyTarget*> g_BalconyTargets;
extern std::vector<CMeta_Balcony::CMissile*> g_BalconyIdleShells;
extern std::vector<CMeta_Balcony::CMissile*> g_BalconyShells;

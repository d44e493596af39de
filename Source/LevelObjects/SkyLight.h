#pragma once
// The sky light: a light that lands on the field and takes a fuel bottle.
// Stand-in: it stands where it was started and keeps the flags the level
// reads (lit, finished, click lock); its models, dial and burning come with
// the sky light.
#include "Levels/FieldObject.h"

class CBaseLevel;
class CCrHelper;

class CSkyLight : public IFieldRenderable, public ILoad {
public:
    CSkyLight() = default;
    ~CSkyLight() override;
    CSkyLight(const CSkyLight&) = delete;
    CSkyLight& operator=(const CSkyLight&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    void Render() override {}
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = mPosition;
        return out;
    }
    void Update(float, qelgame::CMouseCursor*) override {}

    int LoadModels(int) { return 1; }
    void Start(float x, float y, float z, CBaseLevel* level)
    {
        mPosition = {x, y, z};
        mLevel = level;
    }
    // A lit light while the level has bottles to throw.
    bool CanTakeBottle() const;
    void SetClickLock(bool lock) { mClickLock = lock; }

    qelmath::Vec3<float> mPosition{};
    CBaseLevel* mLevel = nullptr;
    bool mClickLock = false;
    bool mFinished = false;
    bool mActive = true; // lit

    // The bottle arrives: thrown while the level has one; the carrier
    // bringing it (if any) is let go.
    void OnBottleHit();
    CCrHelper* mPendingCarrier = nullptr; // the helper bringing a bottle
};

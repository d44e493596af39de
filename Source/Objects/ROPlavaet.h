#pragma once
// A floating model: one model of the scene drifts to and fro sideways (X) and
// up and down (Z) on two independent sine waves around where it was placed.
#include "qelcore/QelMath.h"
#include "qelgame/BaseObject.h"

#include <memory>

namespace qelgame { class CStaticObject3D; }

class CROPlavaet : public qelgame::CBaseGeometryObject {
public:
    explicit CROPlavaet(qelgame::CGameCore* core);
    ~CROPlavaet() override;
    CROPlavaet(const CROPlavaet&) = delete;
    CROPlavaet& operator=(const CROPlavaet&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0; without "NameModel" only the phases move.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    qelgame::CStaticObject3D* GetModel() const { return mModel.get(); }
    const qelmath::Vec3<float>& GetAmplitude() const { return mAmplitude; }
    const qelmath::Vec3<float>& GetRate() const { return mRate; }
    const qelmath::Vec3<float>& GetPhaseOffset() const { return mPhaseOffset; }
    const qelmath::Vec3<float>& GetPhase() const { return mPhase; }
    const qelmath::Vec3<float>& GetBasePosition() const { return mBase; }
    const qelmath::Vec3<float>& GetOffset() const { return mOffset; }

private:
    qelmath::Vec3<float> mAmplitude{4.0f, 0.0f, 1.0f};
    qelmath::Vec3<float> mRate{0.5f, 0.0f, 0.7f};
    qelmath::Vec3<float> mPhaseOffset{};
    qelmath::Vec3<float> mPhase{};
    qelmath::Vec3<float> mBase{};
    qelmath::Vec3<float> mOffset{};
    std::unique_ptr<qelgame::CStaticObject3D> mModel;
};

// A random phase offset of one period at the given rate (radians per
// second); a rate of 0 has no period and takes one random turn instead.
float RandomPhaseOffset(float rate);

#pragma once
// Falling leaves: a screenful of leaves drifting across the scene's screen
// plane (X across, -512..512; Z up, -384..384), each swinging like a pendulum
// from a point that drifts with its velocity and spinning as it goes. A leaf
// that has crossed the screen starts again at once from the edge it entered
// by. Up to ten leaf models are loaded once and drawn once per live leaf.
#include "qelcore/QelMath.h"
#include "qelgame/BaseObject.h"

#include <array>
#include <memory>
#include <vector>

namespace qelgame { class CStaticObject3D; }

struct SListopadLeaf {
    qelgame::CStaticObject3D* model = nullptr; // one of the loaded leaf models, not owned
    qelmath::Vec3<float> start{};
    qelmath::Vec3<float> velocity{};
    qelmath::Vec3<float> position{}; // relative to the location translation
    float swingRadius = 0.0f;
    float swingAmplitude = 0.0f;
    float spinAmplitude = 0.0f;
    float swingRate = 0.0f; // radians per second, may be negative
    float age = 0.0f;
    float spinAngle = 0.0f;
    float lifetime = 0.0f;
    float scale = 0.0f;
};

class CROListopad : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxModels = 10;

    explicit CROListopad(qelgame::CGameCore* core);
    ~CROListopad() override;
    CROListopad(const CROListopad&) = delete;
    CROListopad& operator=(const CROListopad&) = delete;

    int Load(qelgame::DWORD flags) override;
    // 0, or E_FAIL without a model file or when a leaf model does not load.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    // Handed to every leaf model; the object's own world matrix stays.
    void SetWorldMatrix3D(const qelmath::Mat4<float>& m) override;
    // Kept as the leaves' location (its translation offsets every leaf).
    void SetLocationMatrix3D(const qelmath::Mat4<float>& m) override;
    using CBaseGeometryObject::SetLocationMatrix3D;

    int GetModelCount() const { return mModelCount; }
    qelgame::CStaticObject3D* GetLeafModel(int index) const;
    const std::vector<SListopadLeaf>& GetLeaves() const { return mLeaves; }
    const qelmath::Vec3<float>& GetFirstBound() const { return mBound1; }
    const qelmath::Vec3<float>& GetSecondBound() const { return mBound2; }
    // Starts leaf i again from its entry edge (test hook as well).
    void Respawn(std::size_t i, bool randomAge);

private:
    int mModelCount = 0;
    float mScale = 0.7f, mAddScale = 0.3f;
    float mW = 1.0f, mAddW = 0.2f; // read, no effect
    float mMargin = 50.0f;
    float mR = 100.0f, mAddR = 10.0f;
    float mRazmah = 0.9f;
    float mRot3D = 0.0f;
    qelmath::Vec3<float> mBound1{-10.0f, 0.0f, -100.0f};
    qelmath::Vec3<float> mBound2{10.0f, 0.0f, -100.0f};
    int mCount = -1;
    std::array<std::unique_ptr<qelgame::CStaticObject3D>, kMaxModels> mModels;
    qelmath::Mat4<float> mLeafLocation = qelmath::Mat4<float>::Identity();
    std::vector<SListopadLeaf> mLeaves;
    float mAlphaFactor = 1.0f; // "Alpha"
};

#pragma once
// A reflection in water: one model of the scene drawn translucently while its
// vertices sway sideways in a sine wave that travels along its height. The
// vertices are rewritten in the model's own vertex buffer about thirty times
// a second, from the X each had when the model loaded.
#include "qelgame/BaseObject.h"

#include <memory>
#include <vector>

namespace qelgame { class CStaticObject3D; }

class CROOtragenie : public qelgame::CBaseGeometryObject {
public:
    // Seconds between two rewrites of the vertices.
    static constexpr float kRebuildInterval = 0.033f;

    explicit CROOtragenie(qelgame::CGameCore* core);
    ~CROOtragenie() override;
    CROOtragenie(const CROOtragenie&) = delete;
    CROOtragenie& operator=(const CROOtragenie&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0; without "NameModel" the object draws nothing.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    qelgame::CStaticObject3D* GetModel() const { return mModel.get(); }
    const std::vector<float>& GetRestX() const { return mRestX; }
    int GetVertexCount() const { return mVertexCount; }
    float GetPhase() const { return mPhase; }
    float GetRebuildTimer() const { return mRebuildTimer; }
    float GetStopProcent() const { return mStopProcent; }
    float GetWaveNumber() const;
    float GetReflectionAlpha() const { return mAlphaValue; }

private:
    void Rewrite();

    std::vector<float> mRestX;
    int mVertexCount = 0;
    float mPhase = 0.0f;
    float mRebuildTimer = 0.0f;
    float mAlphaValue = 1.0f; // "Alpha"
    float mAmplitude = 1.5f;
    float mStopProcent = 0.0f; // stored divided by 100
    float mSpeed = 5.0f;
    float mWaveFactor = 1.3f;
    float mDtexV = 0.0f;
    std::unique_ptr<qelgame::CStaticObject3D> mModel;
};

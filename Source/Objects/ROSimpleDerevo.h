#pragma once
// A swaying model: one model of the scene turns back and forth about its
// vertical axis on a sine wave. The largest turn is one degree, or the number
// of degrees that ends the model's name (a name of more than two parts
// split at "_"), or "Amplituda".
#include "qelcore/QelMath.h"
#include "qelgame/BaseObject.h"

#include <memory>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

class CROSimpleDerevo : public qelgame::CBaseGeometryObject {
public:
    explicit CROSimpleDerevo(qelgame::CGameCore* core);
    ~CROSimpleDerevo() override;
    CROSimpleDerevo(const CROSimpleDerevo&) = delete;
    CROSimpleDerevo& operator=(const CROSimpleDerevo&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0; without "NameModel" only the phase moves.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // Empties the list, then names the model when there is one.
    virtual void GetModelNames(std::vector<std::wstring>& names) const;

    qelgame::CStaticObject3D* GetModel() const { return mModel.get(); }
    float GetAmplitude() const { return mAmplitude; }
    float GetRate() const { return mRate; }
    float GetPhaseOffset() const { return mPhaseOffset; }
    float GetPhase() const { return mPhase; }
    // The turn about Y now: sin(phase offset + phase) x amplitude.
    float GetAngle() const;

private:
    float mAmplitude;
    float mRate = 2.0f;
    float mPhaseOffset;
    float mPhase = 0.0f;
    qelmath::Vec3<float> mBaseDirection{};
    std::unique_ptr<qelgame::CStaticObject3D> mModel;
};

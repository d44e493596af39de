#pragma once
// A scrolling texture: one model of the scene whose texture slides across it
// at a constant speed in U and V, through the texture transform of stage 0.
// The offsets wrap within -1..1; the scrolling can be held by Stop.
#include "qelgame/BaseObject.h"

#include <memory>

namespace qelgame { class CStaticObject3D; }

class CROMoveTexture : public qelgame::CBaseGeometryObject {
public:
    explicit CROMoveTexture(qelgame::CGameCore* core);
    ~CROMoveTexture() override;
    CROMoveTexture(const CROMoveTexture&) = delete;
    CROMoveTexture& operator=(const CROMoveTexture&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0; without "NameModel" the object draws nothing.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    // 1 holds the scrolling; any value does when "Infinity" is 0.
    void Stop(int how = 0) override;
    void UpdateTempMatrix() override;

    qelgame::CStaticObject3D* GetModel() const { return mModel.get(); }
    float GetOffsetU() const { return mOffsetU; }
    float GetOffsetV() const { return mOffsetV; }
    int GetPlayState() const { return mPlay; }

private:
    std::unique_ptr<qelgame::CStaticObject3D> mModel;
    float mSpeedU = 0.0f, mSpeedV = 0.0f;
    float mStartU = 0.0f, mStartV = 0.0f;
    float mOffsetU = 0.0f, mOffsetV = 0.0f;
    float mAlphaFactor = 1.0f; // "Alpha"
    int mInfinity = 1;
    int mPlay = 1;
};

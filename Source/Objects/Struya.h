#pragma once
// A stream or jet: one mesh of the scene drawn once per texture layer, each
// layer with its own scrolling texture offset. The stream goes through
// phases: it grows in length (and width) while fading in, widens, runs,
// then narrows, fades out and switches itself off. A stream the scene file
// starts (State 0 to 2) holds its run phase; Stop lets it end or switches it
// off at once.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <vector>

namespace qelcore { class CRenderSystem; }

struct SStruyaSegment {
    float offset = 0.0f; // V offset of the texture
    float speed = 0.0f;  // V units per second; the offset falls by speed x dt
    qelmath::Mat4<float> matrix = qelmath::Mat4<float>::Identity(); // row 2, column 1 holds the offset
};

class CStruya : public qelgame::CBaseGeometryObject {
public:
    enum EPhase { eOff = -1, eGrowing = 0, eWidening = 1, eRunning = 2, eEnding = 3 };

    explicit CStruya(qelgame::CGameCore* core);
    ~CStruya() override;
    CStruya(const CStruya&) = delete;
    CStruya& operator=(const CStruya&) = delete;

    int Load(qelgame::DWORD flags) override;
    // E_FAIL without a render system, element or "NameModel"; 0 otherwise
    // (a mesh that does not load leaves the stream off).
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override { return mStreamAlpha; }
    // Lets a holding stream end after its run; 0 also switches it off at once.
    void Stop(int flag = 0) override;
    void UpdateTempMatrix() override;

    // Asks for a phase; forced, it starts there whatever the stream does.
    virtual void SetState(int hold, int phase, int force);
    virtual bool IsStopped() const { return mPhase == eOff; }

    int GetPhase() const { return mPhase; }
    int GetHold() const { return mHold; }
    float GetLength() const { return mLength; }
    float GetWidth() const { return mWidth; }
    float GetFade() const { return mFade; }
    float GetPhaseTimer() const { return mTimer; }
    const std::vector<SStruyaSegment>& GetLayers() const { return mLayers; }
    const qelcore::CMesh& GetMesh() const { return mMesh; }
    const qelmath::Mat4<float>& GetStreamMatrix() const { return mWorldMatrix; }
    const qelcore::SMaterial& GetMaterial() const { return mMaterial; }

private:
    void Apply();
    void SwitchOff();
    void ResetMembers();

    qelcore::CRenderSystem* mRender = nullptr;
    float mTimer = 0.0f;
    float mTimeBegin = 0.0f, mTimeEnd = 0.0f, mTimeScale = 0.0f, mTime = 0.0f;
    qelcore::SMaterial mMaterial;
    int mRenderSeting = -1;
    float mLength = 1.0f, mWidth = 1.0f;
    int mPhase = eOff;
    int mHold = 0;
    float mFade = 0.0f;
    qelmath::Mat4<float> mWorldMatrix = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> mBase = qelmath::Mat4<float>::Identity();
    std::vector<SStruyaSegment> mLayers;
    qelcore::CMesh mMesh;
    float mStreamAlpha = 1.0f;
};

#pragma once
// A model travelling a point path of the scene: it plays a frame animation
// (one model per frame, or one model whose texture changes), keeps its speed
// across segments of different lengths, turns gradually towards its heading
// and grows with its height. On an open path it hides for a random pause at
// the end of every run and may start the next one from the other end; a
// loop runs on without pauses.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; class CPointObject3D; }

class CROMoveSpline : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 40;
    // Room of each name, terminator included; longer names are cut.
    static constexpr std::size_t kNameSize = 70;

    explicit CROMoveSpline(qelgame::CGameCore* core);
    ~CROMoveSpline() override;
    CROMoveSpline(const CROMoveSpline&) = delete;
    CROMoveSpline& operator=(const CROMoveSpline&) = delete;

    int Load(qelgame::DWORD flags) override;
    // 0 with a path, 1 without; never a failure.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    // 1 stops the object; any value does when "Infinity" is 0.
    void Stop(int how = 0) override;
    void UpdateTempMatrix() override;

    // Empties the list, then names the model of every frame.
    virtual void GetModelNames(std::vector<std::wstring>& names) const;
    virtual qelmath::Vec3<float> GetSplinePoint() const;
    virtual qelmath::Vec3<float> GetNextSplinePoint() const;

    const qelmath::Vec3<float>& GetPosition() const { return mPos; }
    const qelmath::Vec3<float>& GetHeading() const { return mHeading; }
    int GetCurrentPoint() const { return mPoint; }
    int GetTravelDirection() const { return mDir; }
    float GetProgress() const { return mProgress; }
    float GetSegmentRate() const { return mLastRate; }
    int GetCurrentFrame() const { return mFrame; }
    float GetPauseLength() const { return mPauseLength; }
    float GetPauseElapsed() const { return mPauseElapsed; }
    int GetFrameCount() const { return mFrameCount; }
    bool IsStopped() const { return mStopped; }
    bool HasPath() const { return mSpline != nullptr; }
    qelgame::CStaticObject3D* GetFrameModel(int index) const;
    const qelcore::CTexture& GetFrameTexture(int index) const { return mTextures[static_cast<std::size_t>(index)]; }
    const wchar_t* GetModelName() const { return mModelName; }
    const wchar_t* GetSplineFile() const { return mSplineFile; }
    const wchar_t* GetSplineName() const { return mSplineName; }

    // Test hook: where the run stands (point, travel direction, progress)
    // with no pause to wait, both segment lengths unknown and no heading.
    void SetRun(int point, int direction, float progress);

private:
    int PointCount() const;
    qelmath::Vec3<float> Point(int index) const;
    int RandomDirection() const;
    void DrawPause();
    void DrawModel(qelgame::CStaticObject3D& model);

    qelgame::CGameCore* mGameCore = nullptr;
    std::unique_ptr<qelgame::CPointObject3D> mSpline;
    std::array<std::unique_ptr<qelgame::CStaticObject3D>, kMaxFrames> mFrames;
    int mFrameCount = 1;
    float mTimeAnim = 1.0f;
    // The default segment time matches the default rate: one segment a second.
    float mTimeMove = 1.0f;
    int mLoop = 0;
    int mRand = 1;
    float mMaxScale = 1.0f, mMinScale = 1.0f;
    float mTimeStop1 = 1.0f, mTimeStop2 = 1.0f;
    int mSmoothDir = 0;
    int mUpKoef = 1;
    wchar_t mModelFile[kNameSize] = {};
    wchar_t mModelName[kNameSize] = {};
    wchar_t mSplineFile[kNameSize] = {};
    wchar_t mSplineName[kNameSize] = {};
    float mPhase = 0.0f;
    float mAnimRate = 1.0f;
    int mFrame = 0;
    float mProgress = 0.0f;
    int mPoint = 0;
    float mMoveRate = 1.0f;
    int mDir = 1;
    qelmath::Vec3<float> mPos{};
    qelmath::Vec3<float> mPrevHeading{};
    qelmath::Vec3<float> mHeading{};
    float mPrevSegLen = 0.0f;
    float mSegLen = 0.0f;
    float mPauseLength = 1.0f;
    float mPauseElapsed = 0.0f;
    float mHighY = 0.0f, mLowY = 0.0f;
    int mRenderSeting = -1;
    int mInfinity = 1;
    std::array<qelcore::CTexture, kMaxFrames> mTextures;
    int mTextureMode = 0;
    int mZEnable = 0;
    bool mStopped = false;
    float mAlphaFactor = 1.0f; // "Alpha"
    float mLastRate = 0.0f;
};

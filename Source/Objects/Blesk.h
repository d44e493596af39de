#pragma once
// Glints on a surface: one small sparkle mesh drawn at every point of a point
// set. Each point runs on its own through a random pause and three phases,
// Begin, Center and End, in which its sparkle fades in, turns about the
// vertical axis, grows or shrinks and fades back.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <vector>

namespace qelcore { class CRenderSystem; }

// A minimum and a maximum; random only when the maximum is above the minimum.
struct SBleskRange {
    float min = 0.0f, max = 0.0f;
    bool random = false;
    // One rand() when random, else the minimum.
    float Draw() const;
};

struct SBleskPoint {
    enum EState { eSchedule = 0, ePause = 1, eBegin = 2, eBeginEnd = 3, eCenter = 4, eEndStart = 5, eEnd = 6 };
    int state = eSchedule;
    qelmath::Mat4<float> placement = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> render = qelmath::Mat4<float>::Identity();
    qelmath::Mat4<float> phase = qelmath::Mat4<float>::Identity();
    float time = 0.0f;
    float alpha = 0.0f;
    float startAlpha = 0.0f, targetAlpha = 0.0f;
    float duration = 0.0f;
    float startSpeed = 0.0f, targetSpeed = 0.0f;
    float startScale = 0.0f, targetScale = 0.0f;
    float scale = 0.0f;
    float speed = 0.0f;
    float angle = 0.0f;
};

class CBlesk : public qelgame::CBaseGeometryObject {
public:
    explicit CBlesk(qelgame::CGameCore* core);
    ~CBlesk() override;
    CBlesk(const CBlesk&) = delete;
    CBlesk& operator=(const CBlesk&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;
    void UpdateTempMatrix() override;

    const std::vector<SBleskPoint>& GetPoints() const { return mPoints; }
    float GetBaseScale() const { return mBaseScale; }
    float GetBaseAlpha() const { return mBaseAlpha; }

private:
    void Turn(SBleskPoint& p, float dt);
    // Alpha and scale along the present phase.
    static void Blend(SBleskPoint& p);

    qelcore::CRenderSystem* mRenderSys = nullptr;
    qelcore::CMesh mMesh;
    std::vector<SBleskPoint> mPoints;
    SBleskRange mScale{1.0f, 1.0f, false};
    SBleskRange mPause;
    SBleskRange mAlphaRange{1.0f, 1.0f, false};
    SBleskRange mBeginTime, mCenterTime, mEndTime;
    int mBeginScale = 1;
    int mEndScale = 0;
    SBleskRange mBeginSpeed{1.0f, 1.0f, false};
    SBleskRange mCenterSpeed{1.0f, 1.0f, false};
    SBleskRange mEndSpeed{1.0f, 1.0f, false};
    float mBaseAlpha = 0.0f;
    float mBaseScale = 0.1f;
    float mAlpha = 1.0f;
};

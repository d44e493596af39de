#pragma once
// A tree in the wind: separate branch meshes of a model file, each turning
// about the vertical axis at its own pivot as a damped, spring-loaded
// pendulum, the children riding on their parents. Random gusts (half-sine
// pulses), a steady attraction and forces set from outside push the
// branches. The tree draws its branches itself and names their models, so
// the scene does not draw them a second time.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelcore { class CRenderSystem; }

struct SDerevoBranch {
    std::wstring name;
    float angularVelocity = 0.0f; // radians per second about Y
    qelmath::Vec3<float> direction{0.0f, 0.0f, 1.0f};
    float elasticity = 1.0f;  // KoefUprugosti
    float springForce = 1.0f; // SilaUprugosti
    float zReach = 0.01f;
    float xReach = 0.01f;
    qelcore::CMesh mesh;
    qelmath::Mat4<float> bind = qelmath::Mat4<float>::Identity(); // pivot -> mesh position
    qelmath::Mat4<float> sway = qelmath::Mat4<float>::Identity(); // turn so far
    qelmath::Mat4<float> draw = qelmath::Mat4<float>::Identity(); // what Render draws with
    float rightWeight = 1.0f;     // NapravlRight
    float directionWeight = 1.0f; // NapravlDir
    float outsideForce = 0.0f;    // 0 = none
    float forceTimeLeft = 0.0f;
    float forceTime = 0.0f;
    qelmath::Vec3<float> forceDirection{};
    std::vector<SDerevoBranch> children;
};

struct SDerevoRoot {
    qelmath::Mat4<float> transform = qelmath::Mat4<float>::Identity();
    SDerevoBranch branch;
};

// A value drawn between a minimum and a maximum, or the minimum when they
// are equal.
struct SDerevoRange {
    float min = 0.0f, max = 0.0f;
    bool random = false;
    float Draw() const;
};

class CDerevo : public qelgame::CBaseGeometryObject {
public:
    explicit CDerevo(qelgame::CGameCore* core);
    ~CDerevo() override;
    CDerevo(const CDerevo&) = delete;
    CDerevo& operator=(const CDerevo&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;
    void UpdateTempMatrix() override;

    virtual void UpdateWind(float dt);
    virtual void SimulateBranch(SDerevoBranch& branch, float dt, float parentRate, const qelmath::Vec3<float>& wind,
                                float force);
    virtual void UpdateMatrices();
    virtual void UpdateBranchMatrix(SDerevoBranch& branch, const qelmath::Mat4<float>& parentChain);
    // True when the branch's mesh loaded (the caller keeps it only then).
    virtual bool LoadBranch(const std::wstring& file, SDerevoBranch& branch, TiXmlElement* element,
                            const qelmath::Vec3<float>& pivot, qelgame::DWORD flags);
    virtual void CollectBranchModelNames(const SDerevoBranch& branch, std::vector<std::wstring>& names) const;
    virtual void ReleaseBranch(SDerevoBranch& branch);
    // Names are compared exactly; null when absent.
    virtual SDerevoBranch* FindBranch(const std::wstring& name);
    virtual SDerevoBranch* FindBranchIn(SDerevoBranch& branch, const std::wstring& name);
    virtual void BuildRenderList();
    virtual void AddBranchToRenderList(SDerevoBranch& branch);
    virtual void SetBranchAlpha(SDerevoBranch& branch, float alpha);
    // Appends the model names of every branch, depth first.
    virtual void GetModelNames(std::vector<std::wstring>& names) const;
    // The identity for a name of no branch.
    virtual qelmath::Mat4<float> GetBranchMatrix(const std::wstring& name);
    // Pushes a branch for `time` seconds, growing to `strength`; null when absent.
    virtual SDerevoBranch* SetBranchForce(const std::wstring& name, const qelmath::Vec3<float>& direction,
                                          float strength, float time);

    const std::vector<SDerevoRoot>& GetRoots() const { return mRoots; }
    std::vector<SDerevoRoot>& Roots() { return mRoots; }
    const std::vector<SDerevoBranch*>& GetRenderList() const { return mRenderList; }
    float GetGustForce() const { return mGustForce; }
    float GetGustTimeLeft() const { return mGustTimeLeft; }
    float GetGustLength() const { return mGustLength; }
    float GetNextGust() const { return mNextGust; }
    float GetResistance() const { return mResistance; }
    // The wind force of the last step (0 between gusts).
    float GetLastWind() const { return mLastWind; }

private:
    std::vector<SDerevoRoot> mRoots;
    qelcore::CRenderSystem* mRenderSys = nullptr;
    SDerevoRange mPause;      // MinDTime, MaxDTime
    SDerevoRange mGustLen;    // MinTimeSila, MaxTimeSila
    SDerevoRange mGustPower;  // MinSila, MaxSila
    qelmath::Vec3<float> mWindDir{};
    float mGustForce = 0.0f;
    float mGustTimer = 0.0f;
    float mNextGust = 0.0f;
    float mGustTimeLeft = 0.0f;
    float mGustLength = 0.0f;
    float mReverse = 0.0f;
    qelmath::Vec3<float> mAttractDir{};
    float mAttract = 0.0f;
    float mResistance = 0.0f;
    float mLastWind = 0.0f;
    std::vector<SDerevoBranch*> mRenderList;
};

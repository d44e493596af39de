/*
 * Simulates a tree of branch meshes that sway about their pivots under gusts of wind, a steady
 * pull and forces put on single branches. Loading builds the branches recursively, computes their
 * matrices and then lists them by height for drawing. Each Update works out the wind, turns the
 * branches from root to tip and rebuilds the matrices, whose axes the next Update uses. The draw
 * list points into the branch tree, so the tree must not be changed without rebuilding the list.
 */
#include "Objects/Derevo.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

V3 Translation(const M4& m) { return V3(m(3, 0), m(3, 1), m(3, 2)); }
V3 Row(const M4& m, int r) { return V3(m(r, 0), m(r, 1), m(r, 2)); }

// A minimum and a maximum read from an element: a negative minimum becomes
// 0, a maximum below it (or negative) becomes the minimum.
void ReadRange(const TiXmlElement* e, const char* minName, const char* maxName, SDerevoRange& range)
{
    qelxml::ReadFloat(e, minName, range.min);
    qelxml::ReadFloat(e, maxName, range.max);
    if (range.min < 0.0f) range.min = 0.0f;
    if (range.max < 0.0f || range.max < range.min) range.max = range.min;
    range.random = range.max != range.min;
}

} // namespace

// A fixed range returns its minimum and uses up no random number.
float SDerevoRange::Draw() const { return random ? min + RandomFloat() * (max - min) : min; }

CDerevo::CDerevo(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRenderSys(core ? core->GetRender() : nullptr)
{
}

CDerevo::~CDerevo() { CDerevo::Release(0); }

long CDerevo::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRenderSys, properties)) return E_FAIL;
    const std::wstring file = DecorationFile(properties, backFile);
    qelxml::ReadFloat(properties, "KoefSopr", mResistance);

    // Without this element the ranges stay at zero from Release, and UpdateWind then makes no
    // gusts.
    if (const TiXmlElement* wind = qelxml::FirstChildElementUpper(properties, "Veter")) {
        ReadRange(wind, "MinDTime", "MaxDTime", mPause);
        ReadRange(wind, "MinTimeSila", "MaxTimeSila", mGustLen);
        ReadRange(wind, "MinSila", "MaxSila", mGustPower);
        qelxml::ReadFloat(wind, "ValueReverse", mReverse);
        mWindDir = ReadVec3(qelxml::FirstChildElementUpper(wind, "Dir"));
    }
    if (const TiXmlElement* pull = qelxml::FirstChildElementUpper(properties, "SilaPrit")) {
        qelxml::ReadFloat(pull, "Value", mAttract);
        mAttractDir = ReadVec3(qelxml::FirstChildElementUpper(pull, "Dir"));
    }
    if (TiXmlElement* roots = qelxml::FirstChildElementUpper(properties, "Korni")) {
        for (TiXmlElement* k = qelxml::IterateChildrenElementUpper(roots, "Koren", nullptr); k;
             k = qelxml::IterateChildrenElementUpper(roots, "Koren", k)) {
            std::wstring model;
            // The name is needed here for the root's transform; LoadBranch reads it again from the
            // same element for the mesh.
            if (!qelxml::ReadText(k, "NameModel", model)) {
                LOG_ERROR(L"No find attribute  NameModel");
                continue;
            }
            SDerevoRoot root;
            if (mRenderSys->GetMatrixTransform(root.transform, file.c_str(), model.c_str()) < 0) {
                LOG_ERROR(L"LoadDerevo. Load koren transform file = %ls model = %ls", file.c_str(), model.c_str());
                continue;
            }
            // The root's own position is the pivot its mesh is measured from. A root that fails is
            // dropped and the others still load.
            if (LoadBranch(file, root.branch, k, Translation(root.transform), flags)) mRoots.push_back(std::move(root));
        }
    }
    // The matrices come first because the list is sorted by the heights in them. The list waits
    // until all roots are in place, since a growing vector would move the branches it points to.
    UpdateMatrices();
    BuildRenderList();
    return 0;
}

bool CDerevo::LoadBranch(const std::wstring& file, SDerevoBranch& branch, TiXmlElement* element, const V3& pivot,
                         qelgame::DWORD flags)
{
    std::wstring model;
    if (!qelxml::ReadText(element, "NameModel", model)) {
        LOG_ERROR(L"No find attribute  NameModel");
        return false;
    }
    if (mRenderSys->LoadMesh(file.c_str(), branch.mesh, model.c_str(), flags) < 0) {
        LOG_ERROR(L"LoadDerevo. Load model file = %ls model = %ls", file.c_str(), model.c_str());
        branch.mesh.Release();
        return false;
    }
    branch.name = model;
    qelxml::ReadFloat(element, "KoefUprugosti", branch.elasticity);
    qelxml::ReadFloat(element, "SilaUprugosti", branch.springForce);
    qelxml::ReadFloat(element, "NapravlDir", branch.directionWeight);
    qelxml::ReadFloat(element, "NapravlRight", branch.rightWeight);

    const V3 p = Translation(branch.mesh.GetTransform());
    const V3 offset = p - pivot;
    // Only the offset from the parent's pivot is kept. A parent at (0, 2, 0) and a child at (1, 5,
    // 0) give (1, 3, 0).
    branch.bind = M4::Translation(offset.x, offset.y, offset.z);
    branch.sway = M4::Identity();
    const qelmath::AABBox3<float>& box = branch.mesh.GetBox();
    // The reach is the larger distance from the origin along the axis: a box from -0.5 to 2 gives
    // 2. The floor of 0.01 keeps a flat mesh from having no reach, and so no wind or damping.
    branch.zReach = std::max(std::max(std::fabs(box.min.z), std::fabs(box.max.z)), 0.01f);
    branch.xReach = std::max(std::max(std::fabs(box.min.x), std::fabs(box.max.x)), 0.01f);
    // The direction starts along z and is turned with the branch, so its x part shows how far the
    // branch has left its rest position.
    branch.direction = V3(0.0f, 0.0f, 1.0f);
    branch.angularVelocity = 0.0f;
    branch.outsideForce = branch.forceTime = branch.forceTimeLeft = 0.0f;
    branch.forceDirection = V3();

    for (TiXmlElement* c = qelxml::IterateChildrenElementUpper(element, "Child", nullptr); c;
         c = qelxml::IterateChildrenElementUpper(element, "Child", c)) {
        SDerevoBranch child;
        // Children are measured from this branch's position p. A child that fails to load is left
        // out together with everything below it.
        if (LoadBranch(file, child, c, p, flags)) branch.children.push_back(std::move(child));
    }
    return true;
}

int CDerevo::Load(qelgame::DWORD flags)
{
    for (SDerevoBranch* b : mRenderList) b->mesh.Load(flags);
    return 1;
}

int CDerevo::UnLoad(qelgame::DWORD flags)
{
    for (SDerevoBranch* b : mRenderList) b->mesh.UnLoad(flags);
    return 1;
}

long CDerevo::Update(float dt, qelgame::CMouseCursor*)
{
    UpdateWind(dt);
    return 0;
}

long CDerevo::Render()
{
    if (!mRenderSys) return 0;
    GetTempMatrix3D(); // a changed world matrix reaches the branches first
    for (const SDerevoBranch* b : mRenderList) {
        mRenderSys->SetTransform(qelcore::eTransformWorld, b->draw);
        mRenderSys->RenderMesh(b->mesh, 0, 1);
    }
    return 0;
}

void CDerevo::UpdateWind(float dt)
{
    float w = 0.0f;
    // All three maxima have to be above zero, or there is no wind at all.
    if (mGustPower.max > 0.0f && mPause.max > 0.0f && mGustLen.max > 0.0f) {
        mGustTimeLeft -= dt;
        // A gust that is over, or one drawn with zero length, is caught here before the division
        // by its length.
        if (mGustTimeLeft <= 0.0f)
            mGustForce = 0.0f;
        else
            w = std::sin(std::numbers::pi_v<float> * mGustTimeLeft / mGustLength) * mGustForce;
        mGustTimer += dt;
        // The pause is counted from the start of a gust, so a short one can replace a gust still
        // blowing. mNextGust is 0 after loading, so the first gust is drawn on the first step that
        // takes time and is felt from the next one.
        if (mNextGust < mGustTimer) {
            mGustForce = mGustPower.Draw();
            mGustLength = mGustTimeLeft = mGustLen.Draw();
            mNextGust = mPause.Draw();
            // This is the chance of a gust blowing backwards: at 0.25 about one in four does. At 0
            // no random number is used.
            if (mReverse > 0.0f && RandomFloat() < mReverse) mGustForce = -mGustForce;
            mGustTimer = 0.0f;
        }
    }
    mLastWind = w;
    // The branches are moved first, using the matrices of the previous step, and the matrices are
    // rebuilt after that.
    for (SDerevoRoot& r : mRoots) SimulateBranch(r.branch, dt, 0.0f, mWindDir, w);
    UpdateMatrices();
}

void CDerevo::SimulateBranch(SDerevoBranch& b, float dt, float parentRate, const V3& wind, float force)
{
    // Rows 0 and 2 are the branch's x and z axes as last drawn, which lets the forces be compared
    // with directions in the world.
    const V3 x = Row(b.draw, 0);
    const V3 z = Row(b.draw, 2);
    float tA = 0.0f, tB = 0.0f;
    if (force != 0.0f) {
        // The wind counts by how far it blows along the branch's x axis, with the z reach as the
        // lever; the second term swaps the two axes. Each has its own weight from the scene file.
        tA = -force * b.zReach * wind.Dot(x * b.directionWeight);
        tB = -force * b.xReach * wind.Dot(z * b.rightWeight);
    }
    if (mAttract > 0.0f) tA -= mAttract * mAttractDir.Dot(x * b.directionWeight);
    if (b.outsideForce > 0.0f) {
        b.forceTimeLeft -= dt;
        // An expired force is cleared before the division, which also covers a force given with
        // zero time.
        if (b.forceTimeLeft <= 0.0f) {
            b.outsideForce = 0.0f;
        } else {
            // The force builds up over its time and then drops away. With strength 3, time 2 and
            // 0.5 left it is (1 - 0.25) * 3 = 2.25.
            const float f = (1.0f - b.forceTimeLeft / b.forceTime) * b.outsideForce;
            tA -= f * b.zReach * b.forceDirection.Dot(x * b.directionWeight);
            tB -= f * b.xReach * b.forceDirection.Dot(z * b.rightWeight);
        }
    }
    const float s = b.direction.x;
    // What is subtracted is a spring pull that grows with the displacement, a share of the outside
    // forces, and damping by the branch's own rate and that of its ancestors. An elasticity of
    // 0.25 thus lets three quarters of tA + tB through.
    const float a = tA + tB -
                    (b.elasticity * b.springForce * s + b.elasticity * (tA + tB) +
                     mResistance * b.zReach * b.angularVelocity + mResistance * b.zReach * parentRate);
    const float dv = a * dt;
    // The step uses the speed after this change. With speed 1, acceleration 2 and dt 0.5, dv is 1
    // and the step is 0.5 * 2 = 1.
    const float step = dt * b.angularVelocity + dt * dv;
    const M4 turn = M4::RotationY(-step);
    // Direction and sway get the same turn; if they drifted apart, the spring would pull toward a
    // rest position that is not the one drawn.
    b.direction = turn.TransformVector(b.direction);
    b.sway = b.sway * turn;
    b.angularVelocity += dv;
    // Children receive the summed rates of all branches above them, including this one's new rate,
    // for their damping.
    for (SDerevoBranch& c : b.children) SimulateBranch(c, dt, parentRate + b.angularVelocity, wind, force);
}

void CDerevo::UpdateMatrices()
{
    GetTempMatrix3D(); // brings the combined matrix up to date first
    for (SDerevoRoot& r : mRoots) UpdateBranchMatrix(r.branch, r.transform);
}

void CDerevo::UpdateBranchMatrix(SDerevoBranch& b, const M4& parentChain)
{
    // The branch first turns about its own pivot, then moves to its place on the parent, then
    // follows the parent's chain. The combined matrix is kept out of the chain, or it would be
    // applied again at each level.
    const M4 chain = b.sway * b.bind * parentChain;
    b.draw = chain * mTemp;
    for (SDerevoBranch& c : b.children) UpdateBranchMatrix(c, chain);
}

void CDerevo::UpdateTempMatrix()
{
    // The base makes mTemp, which the branches are then multiplied by, so it has to come first.
    CBaseGeometryObject::UpdateTempMatrix();
    UpdateMatrices();
}

void CDerevo::BuildRenderList()
{
    mRenderList.clear();
    for (SDerevoRoot& r : mRoots) AddBranchToRenderList(r.branch);
}

void CDerevo::AddBranchToRenderList(SDerevoBranch& b)
{
    const float y = b.draw(3, 1);
    // Inserting before the first higher branch keeps the list sorted from low to high, and equal
    // heights stay in the order they were added. With 1 and 3 listed, 2 goes between them. The
    // order is fixed at loading and does not follow the swaying.
    auto at = std::find_if(mRenderList.begin(), mRenderList.end(),
                           [y](const SDerevoBranch* other) { return other->draw(3, 1) > y; });
    mRenderList.insert(at, &b);
    for (SDerevoBranch& c : b.children) AddBranchToRenderList(c);
}

void CDerevo::SetAlpha(float alpha)
{
    for (SDerevoRoot& r : mRoots) SetBranchAlpha(r.branch, alpha);
}

void CDerevo::SetBranchAlpha(SDerevoBranch& b, float alpha)
{
    b.mesh.SetAlpha(alpha);
    for (SDerevoBranch& c : b.children) SetBranchAlpha(c, alpha);
}

float CDerevo::GetAlpha() const { return 1.0f; }

void CDerevo::GetModelNames(std::vector<std::wstring>& names) const
{
    for (const SDerevoRoot& r : mRoots) CollectBranchModelNames(r.branch, names);
}

void CDerevo::CollectBranchModelNames(const SDerevoBranch& b, std::vector<std::wstring>& names) const
{
    // A branch is added before its children, so the names come out from root to tip.
    names.push_back(b.mesh.GetNameModel());
    for (const SDerevoBranch& c : b.children) CollectBranchModelNames(c, names);
}

SDerevoBranch* CDerevo::FindBranch(const std::wstring& name)
{
    for (SDerevoRoot& r : mRoots) {
        // The root is tested here because FindBranchIn looks only at children. If a name occurs
        // twice, the first one met going depth first is returned.
        if (r.branch.name == name) return &r.branch;
        if (SDerevoBranch* found = FindBranchIn(r.branch, name)) return found;
    }
    return nullptr;
}

SDerevoBranch* CDerevo::FindBranchIn(SDerevoBranch& b, const std::wstring& name)
{
    for (SDerevoBranch& c : b.children) {
        if (c.name == name) return &c;
        if (SDerevoBranch* found = FindBranchIn(c, name)) return found;
    }
    return nullptr;
}

M4 CDerevo::GetBranchMatrix(const std::wstring& name)
{
    const SDerevoBranch* b = FindBranch(name);
    // An unknown name gives the identity matrix, so the result alone does not tell the caller that
    // the branch was missing.
    return b ? b->draw : M4::Identity();
}

SDerevoBranch* CDerevo::SetBranchForce(const std::wstring& name, const V3& direction, float strength, float time)
{
    SDerevoBranch* b = FindBranch(name);
    if (!b) return nullptr;
    b->forceDirection = direction;
    // A new force replaces one still acting. SimulateBranch applies only a strength above zero, so
    // the push is reversed through the direction and not through the sign.
    b->outsideForce = strength;
    b->forceTime = b->forceTimeLeft = time;
    // The pointer leads into the branch tree and is no longer valid after Release or a new
    // property load.
    return b;
}

void CDerevo::ReleaseBranch(SDerevoBranch& b)
{
    b.mesh.Release();
    for (SDerevoBranch& c : b.children) ReleaseBranch(c);
}

long CDerevo::Release(int flags)
{
    mPause = mGustLen = mGustPower = SDerevoRange{};
    mWindDir = mAttractDir = V3();
    mGustForce = mGustTimer = mNextGust = mGustTimeLeft = mGustLength = mReverse = 0.0f;
    mAttract = mResistance = mLastWind = 0.0f;
    for (SDerevoRoot& r : mRoots) ReleaseBranch(r.branch);
    mRoots.clear();
    // The list holds plain pointers into the roots just cleared, so it has to be emptied with
    // them.
    mRenderList.clear();
    return CBaseGeometryObject::Release(flags);
}

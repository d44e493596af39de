/*
 * Runs two kinds of pointer on the level field: pictures that appear under a resting cursor, and
 * one arrow that swings beside a target for a few seconds. The manager owns its hints through raw
 * pointers in a map keyed by id and passes each frame's time and cursor to them; Update moves a
 * hint's state on, and Render draws by the state it finds. The arrow works out its place afresh
 * from its elapsed time. The free functions at the end choose a target and a direction and reach
 * the arrow through g_HintArrow, doing nothing while that is null.
 */
#include "Hints.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"

#include <cmath>
#include <numbers>

CHintManager* g_Hints = nullptr;
CHintArrow* g_HintArrow = nullptr;

// --- CHintStatic -------------------------------------------------------------

CHintStatic::~CHintStatic()
{
    delete mPicture;
    mPicture = nullptr;
    if (mOwnsTrigger) delete mTrigger;
    mTrigger = nullptr;
}

bool CHintStatic::Load(int loadParam)
{
    const unsigned p = static_cast<unsigned>(loadParam);
    if (mPicture) mPicture->Load(p);
    if (mOwnsTrigger && mTrigger) static_cast<qelgame::CBaseObject*>(mTrigger)->Load(p);
    return true;
}

bool CHintStatic::UnLoad(int loadParam)
{
    const unsigned p = static_cast<unsigned>(loadParam);
    if (mPicture) mPicture->UnLoad(p);
    if (mOwnsTrigger && mTrigger) static_cast<qelgame::CBaseObject*>(mTrigger)->UnLoad(p);
    return true;
}

void CHintStatic::ReInit()
{
    if (mPicture) mPicture->ReInit();
    if (mOwnsTrigger && mTrigger) mTrigger->ReInit();
}

bool CHintStatic::Init(const wchar_t* modelFile, const wchar_t* modelName, int loadParam,
                       qelgame::CTriangleObject3D* trigger, float x, float y, float z)
{
    mPosition = {x, y, z};
    mTrigger = trigger;
    mOwnsTrigger = 0;
    delete mPicture;
    mPicture = modelFile && modelName ? LoadModel(modelFile, modelName, static_cast<unsigned>(loadParam)) : nullptr;
    if (!mTrigger || !mPicture) return false;
    mPicture->SetPosition3D(mPosition);
    return true;
}

bool CHintStatic::InitFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                               const wchar_t* triggerName, int loadParam, float x, float y, float z)
{
    qelgame::CTriangleObject3D* trigger =
        triggerFile && triggerName ? LoadTModel(triggerFile, triggerName, static_cast<unsigned>(loadParam)) : nullptr;
    const bool ok = Init(modelFile, modelName, loadParam, trigger, x, y, z);
    // Init has just marked the trigger as borrowed, so ownership is set after it, and also when
    // Init failed: the destructor then frees the loaded trigger when the manager deletes the
    // failed hint.
    mTrigger = trigger;
    mOwnsTrigger = trigger ? 1 : 0;
    return ok;
}

void CHintStatic::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (!cursor || !mTrigger || !mPicture) {
        LOG_ERROR(L"no stuff!!");
        return;
    }
    // Render does not look at mEnabled, so a picture already showing goes on being drawn while the
    // hint is disabled.
    if (!mEnabled) return;
    const bool hit = mTrigger->PickOrthoPointY(cursor->GetPosition3D(1)) == 1;
    switch (mState) {
    case eIdle:
        if (hit) {
            mState = eResting;
            mTimer = 0.0f;
        }
        break;
    case eResting:
        if (!hit) {
            mState = eIdle;
            break;
        }
        mTimer += dt;
        if (mTimer >= 1.0f) {
            // The timer changes meaning here: seconds of rest up to now, from here the faded-in
            // fraction from 0 to 1. The alpha is zeroed too, because the picture may still be
            // opaque from an earlier showing.
            mTimer = 0.0f;
            mPicture->SetAlpha(0.0f);
            mState = eFadingIn;
        }
        break;
    case eFadingIn:
        if (!hit) {
            mState = eIdle;
            break;
        }
        // A frame of 0.03 s adds 0.1. The last step can overshoot, say from 0.95 to 1.05, hence
        // the exact 1 set below.
        mTimer += dt / 0.3f;
        mPicture->SetAlpha(mTimer);
        if (mTimer >= 1.0f) {
            mPicture->SetAlpha(1.0f);
            mState = eShown;
        }
        break;
    case eShown:
        if (!hit) mState = eIdle;
        break;
    default: break;
    }
}

void CHintStatic::Render()
{
    if (mPicture && (mState == eFadingIn || mState == eShown)) mPicture->Render();
}

// --- CHintManager ------------------------------------------------------------

int CHintManager::NextId()
{
    // Ids start at 1, so -1 can stand for failure. An id is used up even when the hint then fails
    // to load: if 3 failed, the next hint gets 4.
    int id = mLastId + 1;
    while (mHints.count(id)) ++id;
    mLastId = id;
    return id;
}

int CHintManager::AddHint(const wchar_t* modelFile, const wchar_t* modelName, qelgame::CTriangleObject3D* trigger,
                          float x, float y, float z)
{
    const int id = NextId();
    CHintBase* hint = new CHintStatic();
    if (!hint->Init(modelFile, modelName, 11, trigger, x, y, z)) {
        delete hint;
        return -1;
    }
    mHints[id] = hint;
    return id;
}

int CHintManager::AddHintFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                                  const wchar_t* triggerName, float x, float y, float z)
{
    const int id = NextId();
    CHintBase* hint = new CHintStatic();
    if (!hint->InitFromFile(modelFile, modelName, triggerFile, triggerName, 11, x, y, z)) {
        delete hint;
        return -1;
    }
    mHints[id] = hint;
    return id;
}

void CHintManager::ChangeHint(int id, const wchar_t* modelFile, const wchar_t* modelName,
                              qelgame::CTriangleObject3D* trigger)
{
    auto it = mHints.find(id);
    if (it == mHints.end()) return;
    // Only static hints are ever stored.
    const qelmath::Vec3<float> p = static_cast<CHintStatic*>(it->second)->GetPosition();
    // The position was copied by value above, so it outlives the old hint. The replacement starts
    // idle and enabled, even if the old one was disabled. If it fails, the id leaves the map and
    // later calls with it do nothing.
    delete it->second;
    CHintBase* hint = new CHintStatic();
    if (!hint->Init(modelFile, modelName, 11, trigger, p.x, p.y, p.z)) {
        delete hint;
        mHints.erase(it);
        LOG_ERROR(L"changeHint failed");
        return;
    }
    it->second = hint;
}

void CHintManager::SetVisible(int id, bool visible)
{
    if (CHintBase* hint = Find(id)) hint->SetVisible(visible);
}

void CHintManager::UpdateAll(float dt, qelgame::CMouseCursor* cursor)
{
    for (auto& [id, hint] : mHints) hint->Update(dt, cursor);
}

void CHintManager::RenderAll()
{
    for (auto& [id, hint] : mHints) hint->Render();
}

void CHintManager::ReInitAll()
{
    for (auto& [id, hint] : mHints) hint->ReInit();
}

void CHintManager::DeleteAll()
{
    for (auto& [id, hint] : mHints) delete hint;
    mHints.clear();
    mLastId = 0;
}

CHintBase* CHintManager::Find(int id) const
{
    auto it = mHints.find(id);
    return it == mHints.end() ? nullptr : it->second;
}

// --- CHintArrow --------------------------------------------------------------

qelmath::Vec3<float> GetArrowDirection(int direction)
{
    // The square root of one half, which gives the diagonals length 1 too; Show and Update scale
    // by these vectors, so the distances are equal in all eight directions.
    constexpr float s = 0.70710678f;
    switch (direction) {
    case 0: return {1.0f, 0.0f, 0.0f};
    case 1: return {s, 0.0f, s};
    case 2: return {0.0f, 0.0f, 1.0f};
    case 3: return {-s, 0.0f, s};
    case 4: return {-1.0f, 0.0f, 0.0f};
    case 5: return {-s, 0.0f, -s};
    case 6: return {0.0f, 0.0f, -1.0f};
    case 7: return {s, 0.0f, -s};
    default: return {0.0f, 0.0f, 0.0f};
    }
}

CHintArrow::CHintArrow()
{
    // Registers the address of the member, not its value, which is still null at this point.
    mMemControl.Register(&mModel);
    g_HintArrow = this;
}

CHintArrow::~CHintArrow()
{
    mMemControl.Release();
    // A newer arrow may have taken over the global; it must not be cleared then.
    if (g_HintArrow == this) g_HintArrow = nullptr;
}

bool CHintArrow::Load()
{
    delete mModel;
    mModel = LoadModel(L"dhw_tutor_hint_01.QELM", L"pole_arrow", 11);
    if (mModel) mModel->SetRender2D(0);
    mDirection = kHidden;
    return mModel != nullptr;
}

void CHintArrow::Show(float x, float y, float z, int direction)
{
    if (g_SoundSystem) g_SoundSystem->Play(L"Otricatelnyi_zvuk", 0.0f, 1);
    mTime = 0.0f;
    mDirection = direction;
    mDir = GetArrowDirection(direction);
    // The arrow swings around a point 150 short of the target. For (370, 120, -354) and direction
    // 7 that is about (264, 120, -248).
    mBase = {x - 150.0f * mDir.x, y - 150.0f * mDir.y, z - 150.0f * mDir.z};
    if (mModel) {
        mModel->SetAlpha(1.0f);
        // Direction 2 (up the z axis) gives angle 0, direction 0 gives minus a quarter turn.
        mModel->SetAngleAxisY(std::atan2(mDir.z, mDir.x) - std::numbers::pi_v<float> / 2.0f);
    }
    // Places the model at once, so that a Render before the next Update does not draw it at its
    // former spot. It needs mDirection set, as Update returns early while hidden.
    Update(0.0f);
}

void CHintArrow::Update(float dt)
{
    if (mDirection == kHidden) return;
    mTime += dt;
    // One full swing takes 2/3 s and reaches 30 either way, so the arrow stays 120 to 180 from its
    // target.
    const float swing = 30.0f * std::sin(3.0f * std::numbers::pi_v<float> * mTime);
    if (mModel) {
        mModel->SetPosition3D(mBase.x + swing * mDir.x, mBase.y + swing * mDir.y, mBase.z + swing * mDir.z);
        // Fades over the last second: at 2.75 s the alpha is 0.25. A frame that runs past the end
        // would give a negative value, which the max cuts to 0.
        if (kLife - mTime < 1.0f) mModel->SetAlpha(std::max(0.0f, kLife - mTime));
    }
    if (mTime > kLife) mDirection = kHidden;
}

void CHintArrow::Render()
{
    if (mDirection != kHidden && mModel) mModel->Render();
}

void CHintArrow::ReInit() { mMemControl.ReInit(); }

void ShowNoMoneyArrow(const qelgame::CGUIBaseObject* counter)
{
    if (!g_HintArrow) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"Nedostatochno_deneg", 0.0f, 1);
    if (!counter) {
        g_HintArrow->Show(-460.0f, 100.0f, 400.0f, 3);
        return;
    }
    // The counter sits in the HUD's top row: from up there a slanting arrow
    // would stop short on the row below it, so it comes in level from the right.
    const qelmath::Vec3<float> c = counter->GetGlobalMatrix().TransformPoint(qelmath::Vec3<float>{});
    g_HintArrow->Show(c.x, 100.0f, c.z, 4);
}

void ShowWareFullArrow()
{
    if (g_HintArrow) g_HintArrow->Show(370.0f, 120.0f, -354.0f, 7);
}

void ShowShortGoodsArrow()
{
    if (g_HintArrow) g_HintArrow->Show(0.0f, 120.0f, -354.0f, 7);
}

void ShowShortGoodsArrow(const qelmath::Vec3<float>& market)
{
    // A market at x = -300 gets direction 4 and a base at x = -150; one at x = 300 gets direction
    // 0 and a base at 150. Exactly 0 counts as the right half.
    if (g_HintArrow) g_HintArrow->Show(market.x, 120.0f, market.z, market.x < 0.0f ? 4 : 0);
}

void ShowOilArrow(const qelmath::Vec3<float>& derrick)
{
    // Drawn over the field's objects, like the other arrows.
    if (g_HintArrow) g_HintArrow->Show(derrick.x, 120.0f, derrick.z, derrick.x < 0.0f ? 4 : 0);
}

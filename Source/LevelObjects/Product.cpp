/*
 * Moves goods through their life on the field by mState: Launch sets 3, UpdateLaunch brings it to
 * 0, and PickUp sets 1 until UpdateCollected reports arrival and the level books the product.
 * While a product flies only its model moves; mPosition keeps the start of the path. Vanish merely
 * marks the product gone and cuts the links to the zombie and helper that point at it, so it must
 * run before deletion. InitProducts has to fill the name table before InitModels builds model
 * names from it. Collection items and keys skip state 1 and vanish as soon as they are clicked.
 */
#include "LevelObjects/Product.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Interface/FieldMenu.h"
#include "Interface/GunsMenu.h"
#include "Left/CollectionsCommon.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/RoamArea.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieFly.h"
#include "LevelObjects/ZombieSlug.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "ParticlesPool.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

std::map<int, std::wstring> g_ProductNames;
std::map<int, int> g_RottenProduct;

const int g_ProductOrder[kProductOrderCount] = {
    ePrTykva,  ePrMorda, ePrChesnok, ePrMonetka, ePrBomby,  ePrSok,    ePrKatapulty, ePrGaz,     ePrKamen,
    ePrDoski,  ePrBrain, ePrDynomite, ePrBox,    ePrBombox, ePrMusor1, ePrTkamen,    ePrGolem,   ePrGolems,
    ePrGlass,  ePrKatushka, ePrKnife, ePrWeb,    ePrCrystal, ePrSpider, ePrRope,     ePrMetall};

const float g_SpoilTime = 10.0f;
const qelmath::Vec3<float> g_WarePoint{300.0f, 120.0f, -354.0f};
const qelmath::Vec3<float> g_MoneyPoint{-470.0f, 120.0f, 350.0f};
const int g_CastleKeyLevels[3] = {5, 23, 36};
std::array<bool, 3> g_KeyOnField{};
int g_DroppingKeyIndex = -1;

namespace {

const wchar_t* const kIconModels = L"dhw_pole_ico_01.QELM";
const wchar_t* const kIconPicks = L"dhw_pole_ico_01.QELT";
const wchar_t* const kSpoilEffect = L"Data\\Particles\\dhw_tykva_spoil_fx_01";
constexpr unsigned kLoadFlags = 11;

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

// The reserver's pointer to the product it goes for, when it is a flying zombie.
void ForgetReserver(CProduct* product)
{
    // The fly's pointer is cleared only when it still names this product, so a fly that has moved
    // on to another one keeps its target. Other zombie types fail the cast and are simply
    // forgotten.
    if (auto* fly = dynamic_cast<CZombieFly*>(product->mReserver)) {
        if (fly->mProduct == product) fly->mProduct = nullptr;
    }
    product->mReserver = nullptr;
}

CWare* WareOf(const CBaseLevel* level) { return level ? level->mWare : nullptr; }

// Without a level or a warehouse nothing fits. A true result therefore also proves that both
// pointers are set, which PickUp relies on.
bool Fits(const CBaseLevel* level, int kind)
{
    const CWare* ware = WareOf(level);
    return ware && ware->CanFit(kind, 1);
}

qelmath::Vec3<float> Mix(const qelmath::Vec3<float>& a, const qelmath::Vec3<float>& b, float t)
{
    return {t * b.x + (1.0f - t) * a.x, t * b.y + (1.0f - t) * a.y, t * b.z + (1.0f - t) * a.z};
}

} // namespace

// --- the kind table ---------------------------------------------------------------

void InitProducts()
{
    static const wchar_t* const kWords[28] = {
        L"-NONE-", L"bomby", L"morda", L"sok", L"katapulty", L"gaz", L"tykva", L"chesnok",
        L"kamen", L"doski", L"monetka", L"gribnik", L"brain", L"dynomite", L"box", L"bombox",
        L"musor1", L"tkamen", L"golem", L"golems", L"glass", L"katushka", L"knife", L"web",
        L"crystal", L"spider", L"rope", L"metall"};
    // The index in kWords is the kind, so the words must stay in the order of EProductKind. Both
    // maps are cleared first, which makes a repeated call harmless.
    g_ProductNames.clear();
    for (int kind = 0; kind < 28; ++kind) g_ProductNames[kind] = kWords[kind];
    g_RottenProduct.clear();
    g_RottenProduct[ePrTykva] = ePrMusor1;
}

int ProductKindByName(const std::wstring& word)
{
    // The word of kind 0 also gives 0, so a caller cannot tell it from a word that was not found.
    for (const auto& [kind, name] : g_ProductNames)
        if (name == word) return kind;
    return 0;
}

std::wstring ProductName(int kind)
{
    auto it = g_ProductNames.find(kind);
    return it == g_ProductNames.end() ? std::wstring() : it->second;
}

int RottenProductOf(int kind)
{
    // Uses find because the index operator would insert an empty entry for every kind asked about.
    auto it = g_RottenProduct.find(kind);
    return it == g_RottenProduct.end() ? 0 : it->second;
}

int ProductOrderIndex(int kind)
{
    for (int i = 0; i < kProductOrderCount; ++i)
        if (g_ProductOrder[i] == kind) return i;
    return -1;
}

// This list has nothing to do with UpdateSpecial and TakeSpecial, which serve collection items and
// castle keys.
bool IsSpecialProductKind(int kind) { return kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 8; }

float ProductPopScale(float x)
{
    // UpdateLaunch sets the progress to exactly 1 on landing, so this comparison holds then and no
    // rounding error stays in the model's final scale.
    if (x == 1.0f) return 1.0f;
    // A parabola with its top at x = 2/3: at 0 it gives 3 * (4/9 - 4/9) = 0, at 2/3 it gives 4/3,
    // and near 1 it gives 3 * (4/9 - 1/9) = 1.
    const float d = x - 0.6666667f;
    return 3.0f * (0.44444445f - d * d);
}

qelmath::Vec3<float> FindLandingPoint(const qelmath::Vec3<float>& from)
{
    float dx = -100.0f, dz = 1.0f;
    // A full turn is seven steps of one radian; every point of the circle
    // lying outside the field is possible only far off the field's edge.
    for (int a = 0; a < 7 && !IsInsideField(from.x + dx, from.y, from.z + dz); ++a) {
        dx = 100.0f * std::cos(static_cast<float>(a));
        dz = 100.0f * std::sin(static_cast<float>(a));
    }
    qelmath::Vec3<float> p{from.x + dx, from.y, from.z + dz};
    // The loop can end on its step count with the seventh turned point still untested, so the test
    // is repeated. If that point is outside, it is clamped to the field's rectangle; y stays as it
    // was.
    if (!IsInsideField(p.x, p.y, p.z)) {
        p.x = std::clamp(p.x, g_FieldCenter.x - g_FieldWidth / 2, g_FieldCenter.x + g_FieldWidth / 2);
        p.z = std::clamp(p.z, g_FieldCenter.z - g_FieldDepth / 2, g_FieldCenter.z + g_FieldDepth / 2);
    }
    return p;
}

void DropCastleKey(CBaseLevel* level, float x, float y, float z)
{
    if (!level) return;
    g_DroppingKeyIndex = -1;
    int chosen = -1;
    // Takes the lowest key that qualifies. At level 23 with key 0 already owned and key 1 neither
    // owned nor on the field, key 1 is chosen; key 2 has to wait for level 36.
    for (int i = 0; i < 3 && chosen < 0; ++i) {
        if (level->mLevelNumber >= g_CastleKeyLevels[i] && !g_KeyOnField[static_cast<std::size_t>(i)] &&
            !g_CurrentProfile.KeyOwned[static_cast<std::size_t>(i)])
            chosen = i;
    }
    if (chosen < 0) return;
    // Must be set before CreateProduct, because CProductKey::InitModels reads it to learn which
    // key it is. It keeps this value until the next call.
    g_DroppingKeyIndex = chosen;
    if (CProduct* key = level->CreateProduct(ePrCastleKey, x, y, z)) key->Launch(0, 0, 0, 0);
    g_KeyOnField[static_cast<std::size_t>(chosen)] = true;
}

// --- the product ------------------------------------------------------------------

CProduct::~CProduct()
{
    // A helper holding this product must not keep a pointer to it.
    Detach();
    DeleteModels();
    // The effect was borrowed from the pool, so it is given back under the same name instead of
    // being deleted.
    if (mSpoilEffect && g_ParticlesPool) g_ParticlesPool->Give(kSpoilEffect, mSpoilEffect);
}

void CProduct::DeleteModels()
{
    delete mModel;
    mModel = nullptr;
    delete mTModel;
    mTModel = nullptr;
}

bool CProduct::Load(int loadParam)
{
    if (mModel) mModel->Load(static_cast<unsigned>(loadParam));
    if (mTModel) static_cast<qelgame::CBaseObject*>(mTModel)->Load(static_cast<unsigned>(loadParam));
    return true;
}

bool CProduct::UnLoad(int loadParam)
{
    if (mModel) mModel->UnLoad(static_cast<unsigned>(loadParam));
    if (mTModel) static_cast<qelgame::CBaseObject*>(mTModel)->UnLoad(static_cast<unsigned>(loadParam));
    return true;
}

bool CProduct::ReInit()
{
    if (mModel) mModel->ReInit();
    if (mTModel) mTModel->ReInit();
    return true;
}

// This holds in mode 0 too, where the product does not move: until the pop-up ends, callers get
// the coordinates that were passed to Launch.
qelmath::Vec3<float>* CProduct::GetPosition(Vec3* out)
{
    *out = mState == 3 ? mTarget : mPosition;
    return out;
}

void CProduct::SetAlpha(float alpha)
{
    if (mModel) mModel->SetAlpha(alpha);
}

bool CProduct::Reserve(CZombie* zombie)
{
    // A new reserver replaces an earlier one and a holder is no obstacle, whereas Attach refuses a
    // product that is already held.
    if (!IsLying() || mGone) return false;
    mReserver = zombie;
    return true;
}

bool CProduct::Attach(CCreature* creature)
{
    if (mHolder || !IsLying() || mGone) return false;
    mHolder = creature;
    return true;
}

void CProduct::Detach()
{
    // Only a helper keeps a pointer back to its product, and it is cleared only if it still names
    // this one. With no holder the cast gives null and nothing happens.
    if (auto* helper = dynamic_cast<CCrHelper*>(mHolder)) {
        if (helper->mTargetProduct == this) helper->mTargetProduct = nullptr;
    }
    mHolder = nullptr;
}

bool CProduct::Launch(float x, float y, float z, int mode)
{
    // mPosition is left alone, as it is the start of the arc. In state 3 the product is not lying,
    // so it can be neither reserved, attached nor picked up until it lands.
    mTarget = {x, y, z};
    mState = 3;
    mLaunchMode = mode;
    mProgress = 0.0f;
    if (mode == 1) PlaySound(L"Vylet_resursa");
    return true;
}

bool CProduct::Vanish()
{
    // The object stays alive after this, so later code in the same frame can still use it; mGone
    // keeps it from being reserved, attached or spoiled again.
    mGone = true;
    if (mReserver) ForgetReserver(this);
    Detach();
    return true;
}

void CProduct::SetPosition(float x, float y, float z)
{
    mPosition = {x, y, z};
    if (mModel) mModel->SetPosition3D(mPosition);
    if (mTModel) mTModel->SetPosition3D(mPosition);
}

void CProduct::SetScale(const Vec3& scale)
{
    if (mModel) mModel->SetScale(scale);
    if (mTModel) mTModel->SetScale(scale);
}

bool CProduct::IsCarriedOff() const
{
    // Anything but a flying zombie, or no reserver at all, gives null here. While the result is
    // true the update methods neither accept clicks on the product nor age it.
    const auto* fly = dynamic_cast<const CZombieFly*>(mReserver);
    return fly && fly->mState == 2 && fly->mPhase >= 3 && fly->mPhase <= 7;
}

bool CProduct::InitModels(int kind, float x, float y, float z)
{
    mPosition = {x, y, z};
    mKind = kind;
    DeleteModels();
    // Kinds 28 and 29 have no word in the table and build their models in their own classes. On
    // this return the old models are already deleted, and the new kind and position are stored.
    if (kind < 1 || kind > 27) {
        LOG_WARNING(L"no such product (yet?)");
        return false;
    }
    if (kind == ePrMusor1 && !mSpoilEffect && g_ParticlesPool) {
        mSpoilEffect = g_ParticlesPool->Take(kSpoilEffect);
        if (mSpoilEffect) {
            mSpoilEffect->SetPosition3D(mPosition);
            mSpoilEffect->Start();
        }
    }
    // For kind 6 the word is tykva, which gives the pick model pole_ico_tykva_T and the visible
    // model pole_ico_tykva.
    const std::wstring word = ProductName(kind);
    const std::wstring pick = L"pole_ico_" + word + L"_T";
    mTModel = LoadTModel(kIconPicks, pick.c_str(), kLoadFlags);
    // Golems are the one animated icon, eight frames played back and forth. They get a model even
    // when the pick model is missing; the other kinds do not.
    if (kind == ePrGolems) {
        auto* anim = new CAnimManagerKt();
        if (CAnimUni* loop = anim->AddAnimPingPong(kIconModels, L"pole_ico_golems_%.2d", 1, 8, 0.06f, kLoadFlags,
                                                   L"animGolems"))
            anim->PlayLoop(loop);
        mModel = anim;
        if (mTModel) SetPosition(x, y, z);
    } else if (mTModel) {
        const std::wstring name = L"pole_ico_" + word;
        mModel = LoadModel(kIconModels, name.c_str(), kLoadFlags);
        if (mModel) SetPosition(x, y, z);
    }
    mGone = false;
    mAge = 0.0f;
    return true;
}

bool CProduct::ClickedAt(qelgame::CMouseCursor* cursor) const
{
    if (!cursor || !mTModel || !g_InputSystem || !g_InputSystem->IsButton(0, qelcore::eKeyPressed)) return false;
    return mTModel->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
}

void CProduct::UpdateLaunch(float dt, int mode, bool award)
{
    // A launch takes a third of a second. The state advances even without a model, since the model
    // is checked only afterwards.
    mProgress += 3.0f * dt;
    const bool arc = mode == 1;
    if (mProgress >= 1.0f) {
        mProgress = 1.0f;
        mState = 0;
        // From state 0 on GetPosition returns mPosition, so it has to become the landing point
        // now. This also moves the pick model, which stayed at the start during the flight.
        if (arc) SetPosition(mTarget.x, mTarget.y, mTarget.z);
        if (award && mKind == ePrKatapulty && g_AwardsTracker) g_AwardsTracker->Grant(15);
    }
    if (!mModel) return;
    if (arc) {
        Vec3 p = Mix(mPosition, mTarget, mProgress);
        // The added height is 0 at both ends and peaks at 200 * 0.5 * 0.5 = 50 halfway.
        p.z += 200.0f * mProgress * (1.0f - mProgress);
        mModel->SetPosition3D(p);
    } else {
        mModel->SetScale(ProductPopScale(mProgress));
        mModel->SetAlpha(mProgress);
    }
}

bool CProduct::UpdateCollected(float dt)
{
    // This flight takes a quarter of a second and rises to 200 at its middle. The path is worked
    // out from mPosition every frame, so mPosition must not change on the way.
    mProgress += 4.0f * dt;
    if (mModel) {
        const float t = std::min(mProgress, 1.0f);
        Vec3 p = Mix(mPosition, mTarget, t);
        p.z += 800.0f * t * (1.0f - t);
        mModel->SetPosition3D(p);
    }
    return mProgress >= 1.0f;
}

void CProduct::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    const bool carried = IsCarriedOff();
    if (mState == 0 && !carried && ClickedAt(cursor)) {
        // A plain good leaves the click to whatever else lies under it.
        if (Fits(mLevel, mKind)) {
            if (g_AwardsTracker) g_AwardsTracker->mUntouchedLevel = false;
            PickUp();
        } else {
            ShowWareFullArrow();
        }
    }
    if (mState == 3) {
        UpdateLaunch(dt, mLaunchMode == 1 ? 1 : 0, true);
    } else if (mState == 1) {
        if (UpdateCollected(dt)) {
            if (mKind != ePrMonetka) PlaySound(L"Resurs_popdaet_na_sklad");
            if (mLevel) mLevel->CollectProduct(this);
            else Vanish();
        }
    } else if (mState == 0 && !carried) {
        if (mModel) mModel->Update(dt, cursor);
        mAge += dt;
    }
    // Checked after the click and the flights: a product picked up in this frame is already in
    // state 1 and can no longer spoil.
    if (mState == 0 && !mGone && mAge >= g_SpoilTime && !IsCarriedOff()) {
        const int rotten = RottenProductOf(mKind);
        if (rotten && mLevel) {
            PlaySound(L"Tykva_prevratilast_v_gniluyu");
            Vec3 at;
            GetPosition(&at);
            mLevel->CreateProduct(rotten, at.x, at.y, at.z);
            constexpr std::size_t kSlugHint = 22;
            // The hint is shown once per profile. If another hint is open, it is not marked as
            // done, so a later pumpkin gets the chance.
            if (!g_CurrentProfile.HintDone[kSlugHint] && g_HintMenu && !g_HintMenu->IsShown()) {
                g_CurrentProfile.HintDone[kSlugHint] = 1;
                g_HintMenu->Close(1, 0.0f);
                g_HintMenu->SelectHint(L"hint_slug_01");
                g_HintMenu->Show(at.x, at.y, at.z, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
            }
        }
        Vanish();
    }
    // Holding the age at 1 keeps it below the spoil time and also out of the last 3 seconds, so
    // the product does not blink either.
    if (mNoSpoil) mAge = 1.0f;
    if (mSpoilEffect) mSpoilEffect->Update(dt * 0.25f);
}

bool CProduct::PickUp()
{
    // The helper is let go before the checks, so it loses the product even when the warehouse
    // turns out to be full.
    Detach();
    if (!Fits(mLevel, mKind)) {
        ShowWareFullArrow();
        PlaySound(L"Sklad_zapolnen");
        return false;
    }
    if (!IsLying()) return false;
    mState = 1;
    mTarget = g_WarePoint;
    if (mKind == ePrMonetka) {
        mTarget = g_MoneyPoint;
        PlaySound(L"Klik_po_monetke");
    } else {
        // Fits has already shown that the level and the warehouse exist. The unit is added at the
        // click, not on arrival, so goods still in flight already take up room when the next one
        // is checked.
        mLevel->mWare->Add(mKind, 1);
    }
    PlaySound(L"Resurs_podbiraetsya");
    mProgress = 0.0f;
    if (mReserver) ForgetReserver(this);
    if (mKind == ePrTykva && g_AwardsTracker) {
        g_AwardsTracker->mPumpkinCount += 1;
        if (g_AwardsTracker->mPumpkinCount >= 100) g_AwardsTracker->Grant(11);
    }
    if (mSpoilEffect) mSpoilEffect->Stop();
    return true;
}

void CProduct::RenderOverlay()
{
    // The model is an animation for golems and a static model otherwise, and each has its own
    // overlay call. Without a model both casts fail and nothing is drawn.
    if (auto* anim = dynamic_cast<CAnimManagerKt*>(mModel)) anim->RenderSpecial(anim->GetAlpha());
    else if (auto* model = dynamic_cast<qelgame::CStaticObject3D*>(mModel)) model->RenderAsOverlay(model->GetAlpha());
}

void CProduct::DoRender()
{
    if (!mModel) return;
    if (mState == 3) {
        // The product fades in over the first half of the flight. This replaces the alpha
        // UpdateLaunch sets in mode 0, and full alpha is restored after drawing.
        mModel->SetAlpha(2.0f * mProgress);
        mModel->Render();
        mModel->SetAlpha(1.0f);
    } else {
        // The model is hidden in every other 0.3 s slice: with 2.5 s left the slice is 8 and it is
        // hidden, with 2.2 s left it is 7 and shown. A rotten pumpkin lives to 15 s, so left goes
        // negative and it blinks from 7 s until the end. A reserved product stays visible.
        const float left = g_SpoilTime - mAge;
        const bool hidden =
            left <= 3.0f && mState != 1 && static_cast<int>(left / 0.3f) % 2 == 0 && !IsReserved();
        if (!hidden) mModel->Render();
    }
    if (mSpoilEffect) mSpoilEffect->Render();
}

// --- the special products -----------------------------------------------------------

void CProduct::UpdateSpecial(float dt, qelgame::CMouseCursor* cursor)
{
    const bool carried = IsCarriedOff();
    // Unlike a plain good, a special product takes the click flag, so one click picks up one item
    // even when several overlap. The warehouse is not asked for room.
    if (mState == 0 && !carried && g_ClickPending && ClickedAt(cursor)) {
        g_ClickPending = 0;
        PickUp();
    }
    if (mState == 3) {
        UpdateLaunch(dt, 1, false);
    } else if (mState == 1) {
        if (UpdateCollected(dt) && mLevel) mLevel->CollectProduct(this);
    } else if (mState == 0 && !carried) {
        if (mModel) mModel->Update(dt, cursor);
        mAge += dt;
    }
    if (mState == 0 && !mGone && mAge >= g_SpoilTime && !IsCarriedOff()) Vanish();
    if (mNoSpoil) mAge = 1.0f;
}

bool CProduct::TakeSpecial()
{
    Detach();
    if (!IsLying()) return false;
    // The call is virtual, so a collection item also clears its mark on the field here. The state
    // stays 0; mGone alone ends the product's life.
    Vanish();
    mProgress = 0.0f;
    if (mReserver) ForgetReserver(this);
    return true;
}

// --- the rotten pumpkin ---------------------------------------------------------------

void CPrBadTykva::SetSlug(CZombieSlug* slug)
{
    // mSlugSet stays true after ReleaseSlug, so a pumpkin that lost its slug accepts no other. A
    // null slug does not use up the one chance.
    if (mSlugSet || !slug) return;
    mSlug = slug;
    mSlugSet = true;
}

void CPrBadTykva::ReleaseSlug()
{
    if (!mSlug) return;
    CZombieSlug* slug = mSlug;
    // Cleared before the slug is told, so a call back into this pumpkin would find nothing left to
    // release.
    mSlug = nullptr;
    slug->SetTarget(nullptr);
}

bool CPrBadTykva::InitModels(int kind, float x, float y, float z)
{
    // At the zombie limit no slug comes: the pumpkin just rots away.
    if (mLevel) SetSlug(dynamic_cast<CZombieSlug*>(mLevel->AddZombie(eZombieSlug, 1)));
    const bool ok = CProduct::InitModels(kind, x, y, z);
    // The slug gets its target only now, when the base class has stored the position and kind it
    // may ask for.
    if (mSlug) mSlug->SetTarget(this);
    return ok;
}

bool CPrBadTykva::Vanish()
{
    ReleaseSlug();
    return CProduct::Vanish();
}

void CPrBadTykva::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    const bool carried = IsCarriedOff();
    if (carried) ReleaseSlug();
    // The click is taken only when the pumpkin fits; with a full warehouse it stays pending for
    // other objects.
    if (mState == 0 && !carried && g_ClickPending && ClickedAt(cursor) && Fits(mLevel, mKind)) {
        g_ClickPending = 0;
        ReleaseSlug();
        PickUp();
    }
    if (mState == 3) {
        UpdateLaunch(dt, mLaunchMode == 1 ? 1 : 0, false);
    } else if (mState == 1) {
        if (UpdateCollected(dt)) {
            ReleaseSlug();
            if (mLevel) mLevel->CollectProduct(this);
        }
    } else if (mState == 0 && !carried) {
        mAge += dt;
    }
    // The extra 5 s make the limit 15 s, and Vanish then sends the slug away.
    if (mState == 0 && !mGone && mAge >= g_SpoilTime + 5.0f && !IsCarriedOff()) Vanish();
    if (mNoSpoil) mAge = 1.0f;
    if (mSpoilEffect) mSpoilEffect->Update(dt);
}

// --- the collection item -------------------------------------------------------------

bool CProductCollection::InitModels(int kind, float x, float y, float z)
{
    mPosition = {x, y, z};
    mKind = kind;
    mGroup = mItem = 0;
    if (!mLevel) return false;
    ChooseCollectionDrop(mLevel->mLevelNumber, &mGroup, &mItem);
    DeleteModels();
    mTModel = CreateCollectionItemTModel(mGroup, mItem);
    mModel = CreateCollectionItemModel(mGroup, mItem);
    SetPosition(x, y, z);
    mAge = 0.0f;
    mGone = false;
    // Group and item form one flat index, group times items per group plus item, the same one used
    // for g_CollectionItems. Vanish clears this mark again.
    g_CollectionOnField[mGroup * kCollectionItemCount + mItem] = 1;
    return true;
}

bool CProductCollection::Launch(float, float, float, int mode)
{
    mTarget = FindLandingPoint(mPosition);
    mState = 3;
    mLaunchMode = mode; // kept for the record: a collection item always lands in an arc
    mProgress = 0.0f;
    return true;
}

void CProductCollection::DoUpdate(float dt, qelgame::CMouseCursor* cursor) { UpdateSpecial(dt, cursor); }

bool CProductCollection::PickUp()
{
    if (!TakeSpecial()) return false;
    if (mLevel) {
        // The level keeps a single collections window, so the one from an earlier find is deleted
        // before its pointer is replaced.
        delete mLevel->mCollectionsWindow;
        auto* window = new CCollectionsFieldMenu();
        mLevel->mCollectionsWindow = window;
        window->Load();
        window->Show(mLevel, mGroup, mItem);
        // Counted before the new item is marked as owned below: four owned plus a new one makes
        // five, which earns the weapon. Marking it first would grant the weapon one item too
        // early.
        int owned = 0;
        for (int i = 0; i < kCollectionItemCount; ++i) owned += g_CollectionItems[mGroup * kCollectionItemCount + i] ? 1 : 0;
        if (owned == 4 && g_GunsMenu) window->mWeapon = g_GunsMenu->AddWeapon();
    }
    g_CollectionItems[mGroup * kCollectionItemCount + mItem] = 1;
    SaveCollectionsToProfile();
    return true;
}

bool CProductCollection::Vanish()
{
    CProduct::Vanish();
    g_CollectionOnField[mGroup * kCollectionItemCount + mItem] = 0;
    return true;
}

// --- the castle key -----------------------------------------------------------------

bool CProductKey::InitModels(int kind, float x, float y, float z)
{
    mPosition = {x, y, z};
    mKind = kind;
    // A key can be built only after DropCastleKey has chosen an index; otherwise this fails before
    // any model is touched.
    if (!mLevel || g_DroppingKeyIndex < 0 || g_DroppingKeyIndex > 2) return false;
    mKeyIndex = g_DroppingKeyIndex;
    g_KeyOnField[static_cast<std::size_t>(mKeyIndex)] = true;
    wchar_t name[48];
    // Model names count from 1, so key index 1 loads mini_castle_key_02_T.
    std::swprintf(name, 48, L"mini_castle_key_0%i_T", mKeyIndex + 1);
    DeleteModels();
    mTModel = LoadTModel(kIconPicks, name, kLoadFlags);
    std::swprintf(name, 48, L"mini_castle_key_0%i", mKeyIndex + 1);
    mModel = LoadModel(kIconModels, name, kLoadFlags);
    SetPosition(x, y, z);
    mAge = 0.0f;
    mGone = false;
    return true;
}

bool CProductKey::Launch(float, float, float, int mode)
{
    mTarget = FindLandingPoint(mPosition);
    mState = 3;
    mLaunchMode = mode;
    mProgress = 0.0f;
    return true;
}

void CProductKey::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    UpdateSpecial(dt, cursor);
    mAge = 1.0f; // a key never spoils
}

bool CProductKey::PickUp()
{
    if (!TakeSpecial()) return false;
    PlaySound(L"Resurs_podbiraetsya");
    // CProductKey has no Vanish of its own, so the field flag is cleared here. From now on
    // KeyOwned is what stops DropCastleKey from dropping this key again.
    g_KeyOnField[static_cast<std::size_t>(mKeyIndex)] = false;
    g_CurrentProfile.KeyOwned[static_cast<std::size_t>(mKeyIndex)] = 1;
    if (mLevel) {
        delete mLevel->mKeysWindow;
        auto* window = new CFieldKeysMenu();
        mLevel->mKeysWindow = window;
        window->Load();
        window->Show(mLevel, mKeyIndex);
    }
    return true;
}

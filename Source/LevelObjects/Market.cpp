/*
 * Runs the market building from order to delivery on one clock: mSaleTime below 14 means a sale is
 * on, 14 or more means idle. Init creates the models, animations and shared form that Reset,
 * SetLevel and Update then work on. AddGoods fills mGoods, StartSale zeroes the clock and records
 * the total, and Update advances it, moves the bar and calls ReleaseGoods in the last second,
 * which asks FindLandingPlace for free spots. Upgrades are paid for in Update and applied by
 * SetLevel, also during a sale.
 */
#include "LevelObjects/Market.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/MarketMenu.h"
#include "Interface/ShopMenu.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

qelgame::CGUIForm* g_MarketForm = nullptr;

namespace {

const wchar_t* const kPoleModels = L"dhw_pole_dom_01.QELM";
const wchar_t* const kPolePicks = L"dhw_pole_dom_01.QELT";
constexpr int kShopMarketItem = 11;

// The shop's market item level; 0 without the shop.
int ShopMarketLevel() { return g_ShopMenu ? g_ShopMenu->mLevels[kShopMarketItem] : 0; }

void SetNumber(qelgame::CGUIBaseObject* control, int value)
{
    if (!control) return;
    // Sixteen characters hold any 32-bit int: -2147483648 takes 11 and the terminator one more.
    wchar_t text[16];
    std::swprintf(text, 16, L"%i", value);
    control->SetText(text);
}

} // namespace

CMarket::CMarket()
{
    mGoods.reserve(8);
    // The addresses of the pointers are registered, not objects, because the pointers are still
    // null here and Init fills them later.
    mMemControl.Register(&mGround);
    mMemControl.Register(&mProgressTop);
    mMemControl.Register(&mProgressBottom);
    mMemControl.Register(&mProgress);
    mMemControl.Register(&mProgressEnd);
    mMemControl.Register(&mFx2);
    mMemControl.Register(&mFx1);
}

CMarket::~CMarket()
{
    ReleaseAnims();
    mMemControl.Release();
}

void CMarket::ReleaseAnims()
{
    // Each pointer is nulled after the delete, so the destructor can call this again after an
    // earlier release without deleting twice.
    for (auto*& pick : mPickModels) {
        delete pick;
        pick = nullptr;
    }
}

int CMarket::Load(DWORD flags)
{
    CAnimManagerKt::Load(flags);
    mMemControl.Load(flags);
    return 1;
}

int CMarket::UnLoad(DWORD flags)
{
    CAnimManagerKt::UnLoad(flags);
    mMemControl.UnLoad(flags);
    return 1;
}

long CMarket::ReInit()
{
    for (auto* pick : mPickModels)
        if (pick) pick->ReInit();
    CAnimManagerKt::ReInit();
    return 0;
}

bool CMarket::Init(int flags)
{
    const unsigned f = static_cast<unsigned>(flags);
    mGround = LoadModel(kPoleModels, L"pod_market_01", f);
    if (!g_MarketForm) {
        g_MarketForm = new qelgame::CGUIForm(g_GameCore, nullptr);
        if (g_MarketForm->Load(L"Data\\Interface\\MarketForm.xml", 11) < 0) {
            // The pointer goes back to null so that the next market's Init tries the load again
            // instead of using a half-loaded form.
            delete g_MarketForm;
            g_MarketForm = nullptr;
            LOG_ERROR(L"MarketForm.xml load failed");
            return false;
        }
    }
    mUpgradeButton = g_MarketForm->GetChild(L"BUp");
    if (mUpgradeButton && g_ShopMenu) {
        SetNumber(mUpgradeButton, kUpgradePrices[0]);
        // This is the test Update makes after an upgrade, taken at level 0: the next level, 1,
        // must lie below the shop's level.
        mUpgradeButton->SetVisible(ShopMarketLevel() > 1);
    }
    wchar_t pattern[64];
    wchar_t key[32];
    for (int n = 1; n <= 3; ++n) {
        // The doubled percent sign survives as a single one, so for n = 1 the pattern becomes
        // pole_dom_market1_%.2d, with the frame number still open for AddAnimRange.
        std::swprintf(pattern, 64, L"pole_dom_market%i_%%.2d", n);
        std::swprintf(key, 32, L"marketAnim%i", n);
        mLevelAnims[n - 1] = AddAnimRange(L"dhw_dom_01.QELM", pattern, 1, 16, 0.05f, f, key);
        std::swprintf(pattern, 64, L"pole_dom_market%i_T", n);
        mPickModels[n - 1] = LoadTModel(L"dhw_dom_01.QELT", pattern, 11);
    }
    if (mPickModels[0])
        mPosition = mPickModels[0]->GetPosition3D();
    else
        LOG_ERROR(L"market tmodel load fail");
    mLandingBase = GetPosFromT(kPolePicks, L"pod_dom_market_res_01_T");
    // The position has to be set before the effects are created below, because they are placed at
    // GetPosition3D().
    SetPosition3D(mPosition);
    ShowFirstFrame(mLevelAnims[0]);
    mFx2 = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_02", f);
    mFx1 = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_01", f);
    for (auto* fx : {mFx2, mFx1})
        if (fx) fx->SetPosition3D(GetPosition3D());
    mProgressTop = LoadModel(kPoleModels, L"dom_progres_nad", f);
    mProgressBottom = LoadModel(kPoleModels, L"dom_progres_pod", f);
    mProgress = LoadModel(kPoleModels, L"dom_progres", f);
    mProgressEnd = LoadModel(kPoleModels, L"dom_progres_end", f);
    const qelmath::Vec3<float> bar = GetPosFromT(kPolePicks, L"market_progres_01_T");
    for (auto* m : {mProgressTop, mProgressBottom, mProgress, mProgressEnd})
        if (m) m->SetPosition3D(bar);
    return true;
}

void CMarket::Reset()
{
    // A clock at its end is what makes IsSelling false, so this stops a running sale. Goods not
    // yet delivered are dropped further down and no money is returned.
    mSaleTime = kSaleTime;
    mLevel = 0;
    if (mUpgradeButton) {
        mUpgradeButton->SetVisible(ShopMarketLevel() > 1);
        SetNumber(mUpgradeButton, kUpgradePrices[0]);
    }
    mGoods.clear();
    mHover = false;
    if (mMenu) mMenu->SetMarketLevel(0);
    ShowFirstFrame(mLevelAnims[0]);
}

void CMarket::AddGoods(int kind, int count) { mGoods.push_back({kind, count}); }

void CMarket::StartSale()
{
    mSaleTime = 0.0f;
    mSaleCount = CountGoods();
    PlayLoop();
}

void CMarket::SetLevel(int level)
{
    // No money is taken here; Update charges before it calls this. A level outside 0 to 2 selects
    // no animation instead of reading past mLevelAnims.
    mLevel = level;
    for (auto* fx : {mFx2, mFx1})
        if (fx) fx->Start(1);
    if (mMenu) mMenu->SetMarketLevel(level);
    CAnimUni* anim = level >= 0 && level <= kMaxLevel ? mLevelAnims[level] : nullptr;
    // During a sale the new level's animation has to loop at once, or the house would stand still
    // until the sale ends.
    if (IsSelling())
        PlayLoop(anim);
    else
        ShowFirstFrame(anim);
}

int CMarket::CountGoods() const
{
    int n = 0;
    for (const SMarketGoods& g : mGoods) n += g.count;
    return n;
}

void CMarket::ReleaseGoods()
{
    for (SMarketGoods& g : mGoods) {
        // Emptied entries stay in the list until Reset, so they are skipped here.
        if (g.count <= 0) continue;
        --g.count;
        if (!mOwnerLevel) continue;
        if (CProduct* product = mOwnerLevel->CreateProduct(g.kind, mPosition.x, mPosition.y, mPosition.z)) {
            qelmath::Vec3<float> to;
            FindLandingPlace(&to);
            product->Launch(to.x, to.y, to.z, 1);
        }
    }
}

qelmath::Vec3<float>* CMarket::FindLandingPlace(qelmath::Vec3<float>* out)
{
    qelmath::Vec3<float> p = mLandingBase;
    // Tries a staggered grid: six rows 10 apart in z, points 20 apart in x, odd rows shifted by 5.
    // The narrow pass of 3 columns fills the near points first; only when these are taken does the
    // 10-column pass spread out. Row 1, column 2 lies at x + 45, z + 10.
    for (int columns : {3, 10}) {
        for (int r = 0; r < 6; ++r) {
            p.z = mLandingBase.z + 10.0f * static_cast<float>(r);
            for (int c = 0; c < columns; ++c) {
                p.x = mLandingBase.x + 5.0f * static_cast<float>(r % 2) + 20.0f * static_cast<float>(c);
                if (!mOwnerLevel || mOwnerLevel->GetNearestProductDistance(p.x, p.y, p.z) > 100.0f) {
                    *out = p;
                    return out;
                }
            }
        }
    }
    // With no free point the last one tried is used, x + 185 and z + 50 from the base, so goods
    // may pile up there.
    LOG_WARNING(L"can't find product landing place");
    *out = p;
    return out;
}

long CMarket::Update(float dt, qelgame::CMouseCursor* cursor)
{
    CAnimManagerKt::Update(dt, cursor);
    if (mFx2) mFx2->Update(dt, cursor);
    if (mFx1) mFx1->Update(dt, cursor);
    const int money = mOwnerLevel ? mOwnerLevel->GetMoney() : 0;
    if (mUpgradeButton && mOwnerLevel && mOwnerLevel->mMoneyChanged && mLevel < kMaxLevel)
        mUpgradeButton->SetEnable(money >= kUpgradePrices[mLevel]);
    if (g_MarketForm) g_MarketForm->Update(dt, cursor);

    // mLevel below kMaxLevel is tested before the price is read, since kUpgradePrices has only two
    // entries. Taking g_ClickPending keeps the same click from also opening the market window
    // below.
    if (mUpgradeButton && (mUpgradeButton->GetEvent() & 0x10) && mLevel < kMaxLevel &&
        money >= kUpgradePrices[mLevel] && g_ClickPending && mOwnerLevel) {
        g_ClickPending = 0;
        // The price is indexed by the old level, so the charge must come before the increment.
        mOwnerLevel->AddMoney(-kUpgradePrices[mLevel]);
        if (g_SoundSystem) g_SoundSystem->Play(L"Apgreid_zdaniya", 0.0f, 1);
        ++mLevel;
        SetLevel(mLevel);
        // With shop level 3 the button stays after the first upgrade and shows 150; with shop
        // level 2 it is hidden, as 1 + 1 is not below 2.
        if (mLevel + 1 < ShopMarketLevel() && mLevel < kMaxLevel) {
            SetNumber(mUpgradeButton, kUpgradePrices[mLevel]);
        } else {
            mUpgradeButton->SetVisible(false);
        }
    }

    if (mSaleTime < kSaleTime) {
        mSaleTime += dt;
        // The bar is full at 13.5 s, which is also when Render stops drawing it. At 6.75 s b is
        // 0.5, so the bar has half its length and its end sits 25 below the top piece.
        const float b = std::clamp(mSaleTime / 13.5f, 0.0f, 1.0f);
        if (mProgress && mProgressEnd && mProgressTop) {
            mProgress->SetScaleZ(b);
            const float z = mProgressTop->GetPosition3D().z - (1.0f - b) * 50.0f;
            mProgress->SetPositionZ3D(z);
            mProgressEnd->SetPositionZ3D(z);
        }
        if (mSaleTime >= 13.0f) {
            const int n = CountGoods();
            // k is how many units should still be waiting, falling from the full order at 13 s to
            // 0 at 14 s. For 10 units of one kind at 13.5 s k is 5, so five fly out. A long frame
            // past 14 s gives k = 0 and empties the order.
            const int k = static_cast<int>(std::max(static_cast<float>(mSaleCount) * (kSaleTime - mSaleTime), 0.0f));
            for (int i = 0; i < n - k; ++i) ReleaseGoods();
        }
        if (mSaleTime >= kSaleTime) ShowFirstFrame(nullptr);
    }

    // A separate test rather than an else, so the market reacts to the mouse in the very frame the
    // sale ends.
    if (mSaleTime >= kSaleTime) {
        mHover = cursor && mLevel >= 0 && mLevel <= kMaxLevel && mPickModels[mLevel] &&
                 mPickModels[mLevel]->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
        if (g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyReleased) && g_ClickPending && mHover) {
            g_ClickPending = 0;
            if (mMenu) mMenu->OpenWindow();
        }
    }
    return 0;
}

long CMarket::Render()
{
    if (mGround) mGround->Render();
    if (mFx1) mFx1->Render();
    CAnimManagerKt::Render();
    if (mHover) RenderSpecial(1.0f);
    if (mSaleTime < 13.5f) {
        for (auto* m : {mProgressBottom, mProgress, mProgressEnd, mProgressTop})
            if (m) m->Render();
    }
    if (g_MarketForm) g_MarketForm->Render();
    if (mFx2) mFx2->Render();
    return 0;
}

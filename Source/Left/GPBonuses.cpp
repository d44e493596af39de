/*
 * Runs three paid bonuses whose price, cooldown, timer, button and icon share one index. Init
 * finds the form's parts and reads the table; Reset then writes the prices on the buttons and
 * restarts the timers, so it has to follow Init. Update passes a click on a ready bonus to the
 * owning panel and starts the cooldown if the panel accepts. SetMoney also stores the amount,
 * which Update needs when a cooldown ends.
 */
#include "Left/GPBonuses.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "GamePanel.h"
#include "Utils.h"
#include "qelfile/QelFile.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cctype>
#include <cwchar>

int g_BonusMoney = 0;

namespace {
// The position here is the bonus index that Use switches on, so both arrays must keep this order.
const char* const kElements[3] = {"EndProduction", "DropProducts", "TimeStop"};
const wchar_t* const kIconNames[3] = {L"dhw_bonus_item_05", L"dhw_bonus_item_06", L"dhw_bonus_item_03"};
bool SameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // Equal only if both strings end together: "Bonus" and "Bonuses" differ here.
    return *a == *b;
}
} // namespace

CGPBonuses::CGPBonuses()
{
    for (int i = 0; i < 3; ++i) {
        mTimers[i].LoadTimer(11);
        wchar_t name[32];
        std::swprintf(name, 32, L"B_bonus_use_%.2d_T", i + 1);
        const qelmath::Vec3<float> p = GetPosFromT(L"DHW_GP.QELT", name);
        mTimers[i].SetPosition(p.x, p.y, p.z);
        // Progress 1 means ready, so no dial is drawn before the first use.
        mTimers[i].SetProgress(1.0f);
    }
}

CGPBonuses::~CGPBonuses()
{
    delete mTimeStopFx;
    for (qelgame::CStaticObject3D*& icon : mIcons) {
        delete icon;
        icon = nullptr;
    }
}

void CGPBonuses::Init(CContainer* form, int loadParam)
{
    for (int i = 0; i < 3; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"podbon%i", i + 1);
        // The form keeps its children. A missing form or child leaves null, which is tested before
        // each use.
        mBacks[i] = form ? form->GetChild(name) : nullptr;
        std::swprintf(name, 32, L"BBonus%i", i + 1);
        mButtons[i] = form ? form->GetChild(name) : nullptr;
        // Frees the icon of an earlier Init, so the call can be repeated.
        delete mIcons[i];
        mIcons[i] = LoadModel(L"dhw_bonus_item_01.QELM", kIconNames[i], 11);
        if (mIcons[i]) mIcons[i]->SetPosition3D(mTimers[i].GetTimerPosition());
    }
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, L"Data\\Logic\\Bonuses.xml")) {
        LOG_WARNING(L"Data\\Logic\\Bonuses.xml %ls; the bonuses keep their default prices and times",
                    qelxml::LoadFailure(doc).c_str());
        return;
    }
    if (!mTimeStopFx) mTimeStopFx = CreateParticleEffect(L"Data\\Particles\\dhw_hronostop_fx_01", 11);
    (void)loadParam;
    ReadTable(doc.RootElement());
}

void CGPBonuses::ReadTable(const TiXmlElement* root)
{
    // A null root is compared as an empty name and takes the error path.
    if (!SameNoCase(root ? root->Value() : "", "Bonuses")) {
        LOG_ERROR(L"No Bonuses tag!"); // in Data\Logic\Bonuses.xml
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const TiXmlElement* e = FirstChildElementUpper(root, kElements[i]);
        // A bonus without an element keeps the values it had.
        if (!e) continue;
        qelxml::ReadFloat(e, "Cooldown", mCooldowns[i], 0.0f, qelxml::kNoLimitF);
        qelxml::ReadInt(e, "Price", mPrices[i], 0, qelxml::kNoLimit);
        if (i == 2) qelxml::ReadFloat(e, "Effect", mTimeStopLength, 0.0f, qelxml::kNoLimitF);
    }
}

void CGPBonuses::Reset(int count)
{
    mUsable = count;
    if (mTimeStopFx) mTimeStopFx->Stop();
    for (int i = 0; i < 3; ++i) {
        if (mBacks[i]) mBacks[i]->SetVisible(i < count);
        if (mButtons[i]) {
            mButtons[i]->SetVisible(i < count);
            std::wstring text;
            FormatInt(mPrices[i], text);
            mButtons[i]->SetText(text.c_str());
        }
        // The full cooldown is passed as the second value here, where Update passes 0 after a use.
        mTimers[i].Start(mCooldowns[i], mCooldowns[i]);
    }
}

void CGPBonuses::SetMoney(int money)
{
    g_BonusMoney = money;
    // A price equal to the money is enough: 10 can be paid from 10.
    for (int i = 0; i < 3; ++i)
        if (mButtons[i]) mButtons[i]->SetEnable(mTimers[i].GetProgress() >= 1.0f && mPrices[i] <= money);
}

// Calls through mOwner without a test, so the caller must check it, as Update does.
bool CGPBonuses::Use(int index)
{
    switch (index) {
    case 0: return mOwner->UseBonusEndProduction(mPrices[0]);
    case 1: return mOwner->UseBonusDropProducts(mPrices[1]);
    default: return mOwner->UseBonusTimeStop(mPrices[2], mTimeStopLength);
    }
}

void CGPBonuses::Update(float dt, qelgame::CMouseCursor* cursor)
{
    for (int i = 0; i < 3; ++i) {
        const float before = mTimers[i].GetProgress();
        mTimers[i].Update(dt, nullptr);
        // True only on the frame in which the cooldown ends. The button is then set by the money
        // last given to SetMoney.
        if (before < 1.0f && mTimers[i].GetProgress() >= 1.0f && mButtons[i])
            mButtons[i]->SetEnable(mPrices[i] <= g_BonusMoney);
        // Use stands last because it carries the bonus out: a click during the cooldown never
        // reaches the panel. If the panel refuses, there is no sound and no new cooldown.
        if (mOwner && mButtons[i] && (mButtons[i]->GetEvent() & 0x10) && mTimers[i].GetProgress() >= 1.0f && Use(i)) {
            if (i == 2 && mTimeStopFx) mTimeStopFx->Start(1);
            if (g_SoundSystem) g_SoundSystem->Play(L"Tocatta", 0.0f, 0);
            mTimers[i].Start(mCooldowns[i], 0.0f);
        }
    }
    if (mTimeStopFx) mTimeStopFx->Update(dt, cursor);
}

void CGPBonuses::Render()
{
    // Reset stores its count unchecked, so the array size limits the loop as well.
    for (int i = 0; i < mUsable && i < 3; ++i) {
        if (mIcons[i]) mIcons[i]->Render();
        // Drawn after the icon, and only while the bonus is cooling down.
        if (mTimers[i].GetProgress() < 1.0f) mTimers[i].Render();
    }
    if (mTimeStopFx) mTimeStopFx->Render();
}

/*
 * Runs one house on a building place, from its purchase to the goods it makes, using tables read
 * from Buildings.xml. InitBuildings has to fill the tables before Init, which copies the house's
 * record and builds its models, forms and effects. mBuildState then drives everything: 0 for sale,
 * 1 dropping in, 2 idle, 3 producing. DoUpdate moves the state on and DoRender draws by it. A
 * click on an idle house reaches StartProduction, which takes goods from the level's ware, and
 * UpdateProduction later launches the products. The shared g_ClickPending flag is cleared by the
 * handler that uses the click.
 */
#include "LevelObjects/Building.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "Hints.h"
#include "Interface/ShopMenu.h"
#include "Left/AnimUni.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Ware.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "Objects/AnimManagerKt.h"
#include "ParticlesPool.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

// Kind 1 to 11 to its word. The same word serves as the XML tag, the sound name and a part of the
// model names, so changing one breaks all three uses.
std::map<int, std::wstring> g_BuildingNames;
std::map<int, SBuildingInfo> g_BuildingInfo;

namespace {

const wchar_t* const kChrono1 = L"Data\\Particles\\dhw_hronokube_fx_01";
const wchar_t* const kChrono2 = L"Data\\Particles\\dhw_hronokube_fx_02";
const wchar_t* const kModels = L"dhw_dom_01.QELM";
const wchar_t* const kPicks = L"dhw_dom_01.QELT";
const wchar_t* const kPlaces = L"dhw_pole_dom_01.QELT";

// The upgrade button of one place; %.2d is the place number (place index + 1).
const char* const kUpgradeButtonTemplate =
    "<Button Name=\"BUp\" LoadName=\"B_upgr_dom_%.2d\">"
    "<BaseProperty Default_FileName_Model=\"dhw_pole_dom_01.QELM\" Default_FileName_Trigger=\"dhw_pole_dom_01.QELT\">"
    "<TriggerMouse3D/><Transform/>"
    "<Sounds><Click Name=\"I_Button_Small_Down\"/><Up Name=\"I_Button_Small_Up\"/></Sounds>"
    "</BaseProperty>"
    "<Property><Font><Default Name=\"Font_interface\" MaxChar=\"40\" Dynamic=\"0\"/></Font>"
    "<Text NameText=\"\"/></Property>"
    "</Button>";

// Characters from 128 up become '?', which is enough here because the results are used as XML tag
// and attribute names.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

void Play(const wchar_t* name, int flag = 1)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, flag);
}

void Start(Sparvex::CParticleEffect* effect)
{
    if (effect) effect->Start(1);
}

// Moves a model and its drawing matrix at once (idle buildings get no engine update).
template <typename TModel>
void Place(TModel* model, float x, float y, float z)
{
    if (!model) return;
    model->SetPosition3D(x, y, z);
    model->UpdateTempMatrix();
}

// The house's frames are drawn through the player's location matrix.
void Place(CAnimManagerKt* anim, float x, float y, float z)
{
    // For a CAnimManagerKt pointer the compiler prefers this overload to the template, so the
    // house gets its location matrix instead of UpdateTempMatrix.
    if (!anim) return;
    anim->SetPosition3D(x, y, z);
    anim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(x, y, z));
}

void Stop(Sparvex::CParticleEffect* effect)
{
    if (effect) effect->Stop(2);
}

void SetNumber(qelgame::CGUIBaseObject* control, int value)
{
    if (!control) return;
    wchar_t text[16];
    std::swprintf(text, 16, L"%i", value);
    control->SetText(text);
}

// One attribute per product word, in the product list's order.
void ReadGoods(const TiXmlElement* element, std::vector<SProductCount>& out)
{
    out.clear();
    for (int kind : g_ProductOrder) {
        int count = 0;
        if (qelxml::ReadInt(element, Narrow(ProductName(kind)).c_str(), count, 0, qelxml::kNoLimit))
            out.push_back({kind, count});
    }
}

// Reads NAME1, NAME2, ... while present, at most six; the number read.
int ReadNumbered(const TiXmlElement* element, const char* name, int* out)
{
    // Reading stops at the first gap: with NAME1, NAME2 and NAME4 present the result is 2. The out
    // array needs room for kMaxUpgrades values, and entries past the gap keep what they held.
    int read = 0;
    for (int n = 1; n <= SBuildingInfo::kMaxUpgrades; ++n) {
        char attr[32];
        std::snprintf(attr, sizeof attr, "%s%i", name, n);
        if (!qelxml::ReadInt(element, attr, out[n - 1], 0, qelxml::kNoLimit)) break;
        ++read;
    }
    return read;
}

} // namespace

// Returns false when the file, its root tag or a required value is missing. The names are set
// before the file is read, so sounds and model names still resolve after a failure.
bool InitBuildings()
{
    static const wchar_t* const kWords[12] = {L"",       L"morda", L"bomby", L"gaz",    L"katapulty", L"sok",
                                              L"bombox", L"tkamen", L"golem", L"golems", L"rope",      L"web"};
    g_BuildingNames.clear();
    g_BuildingInfo.clear();
    for (int kind = 1; kind <= 11; ++kind) g_BuildingNames[kind] = kWords[kind];

    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, L"Data\\Logic\\Buildings.xml")) {
        // Every building then costs nothing: worth an error the maintainer sees.
        LOG_ERROR(L"InitBuildings: Data\\Logic\\Buildings.xml %ls; no building has a price or a recipe",
                  qelxml::LoadFailure(doc).c_str());
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !qelxml::FirstChildElementUpper(&doc, "Buildings")) {
        LOG_ERROR(L"No Buildings tag!");
        return false;
    }
    root = qelxml::FirstChildElementUpper(&doc, "Buildings");
    for (const auto& [kind, word] : g_BuildingNames) {
        const std::string name = Narrow(word);
        TiXmlElement* e = qelxml::FirstChildElementUpper(root, name.c_str());
        if (!e) {
            LOG_WARNING(L"No %ls tag!", word.c_str());
            // A kind without a tag gets no record: its price is then 0 and Init falls back to a
            // default SBuildingInfo.
            continue;
        }
        SBuildingInfo info;
        // A missing required value stops the table here: the kinds read so
        // far keep their records, the later ones stay empty.
        if (!qelxml::ReadFloat(e, "WorkTime", info.mWorkTime, 0.0f, qelxml::kNoLimitF)) {
            LOG_ERROR(L"no WorkTime attrib");
            return false;
        }
        const int prices = ReadNumbered(e, "UpPrice", info.mUpPrice);
        // The first level has no upgrade price, hence one more level than prices: two prices give
        // three levels. Six prices give six, held by the upper limit.
        info.mLevelCount = prices == 0 ? 1 : std::min(prices + 1, SBuildingInfo::kMaxUpgrades);
        for (int level = 0; level < 3; ++level) {
            char attr[16];
            std::snprintf(attr, sizeof attr, "UpStars%i", level + 1);
            int stars = 0;
            // Star prices are handed to the shop menu and not kept here, so the menu has to exist
            // before this function runs. UpStars1 goes to level index 0.
            if (qelxml::ReadInt(e, attr, stars, 0, qelxml::kNoLimit) && g_ShopMenu) g_ShopMenu->SetPrice(kind, stars, level);
        }
        std::wstring upProduct;
        // Upgrade goods are optional. UpNum is read only together with a product, and a product
        // kind of 0 later means that an upgrade needs money alone.
        if (qelxml::ReadText(e, "UpProduct", upProduct)) {
            info.mUpProduct = ProductKindByName(upProduct);
            ReadNumbered(e, "UpNum", info.mUpNum);
        }
        if (!qelxml::ReadInt(e, "Price", info.mPrice, 0, qelxml::kNoLimit)) {
            LOG_ERROR(L"no Price attrib");
            return false;
        }
        TiXmlElement* in = qelxml::FirstChildElementUpper(e, "In");
        if (!in) {
            LOG_ERROR(L"No In tag!");
            return false;
        }
        TiXmlElement* out = qelxml::FirstChildElementUpper(e, "Out");
        if (!out) {
            LOG_ERROR(L"No Out tag!");
            return false;
        }
        ReadGoods(in, info.mIn);
        ReadGoods(out, info.mOut);
        // Stored once every required part has been read, so the table never holds a half-read
        // record.
        g_BuildingInfo[kind] = info;
    }
    return true;
}

// Uses find rather than the index operator, so asking for an unknown kind gives 0 without adding
// an empty record.
int GetBuildingPrice(int kind)
{
    auto it = g_BuildingInfo.find(kind);
    return it == g_BuildingInfo.end() ? 0 : it->second.mPrice;
}

// Returns 0 for an unknown word, the kind that Init refuses.
int BuildingKindByName(const std::wstring& word)
{
    for (const auto& [kind, name] : g_BuildingNames)
        if (name == word) return kind;
    return 0;
}

// Picks the ground model under a place: the one fixed base of a built house, or a random variant
// for an empty place. Returns null for a place outside 0 to 5 or a null file name.
qelgame::CStaticObject3D* LoadBUnderlayer(const wchar_t* backModelFile, int place, bool built, unsigned flags)
{
    // The model names count the second row backwards, so places 3, 4 and 5 map to 6, 5 and 4.
    // Init's own names use place + 1 instead, and the two numberings must not be mixed.
    static const int kPlaceNumbers[6] = {1, 2, 3, 6, 5, 4};
    if (place < 0 || place > 5 || !backModelFile) return nullptr;
    const int number = kPlaceNumbers[place];
    wchar_t name[32];
    if (built) {
        std::swprintf(name, 32, L"pod_%.2d", number);
        return LoadModel(backModelFile, name, flags + 8);
    }
    const std::wstring file = backModelFile;
    int variants = 3;
    if (file == L"dhw_back_boloto.QELM" || file == L"dhw_back_ogorod.QELM")
        variants = 3;
    else if (file == L"dhw_back_kladbishe.QELM" || file == L"dhw_back_razvaliny.QELM")
        variants = 2;
    else if (file == L"dhw_back_ogon.QELM")
        variants = 1;
    else
        LOG_ERROR(L"unknown BUnderlayer file -%ls-", backModelFile);
    // Example: place 4 on a background with two variants and a GameRand result of 7 gives 1 + 7 %
    // 2 = 2, so the name is dirka_2_05. An unknown background is logged and treated as having
    // three variants.
    std::swprintf(name, 32, L"dirka_%i_%.2d", 1 + GameRand() % variants, number);
    return LoadModel(backModelFile, name, flags);
}

void PlayBuildingSound(int kind)
{
    auto it = g_BuildingNames.find(kind);
    if (it != g_BuildingNames.end()) Play(it->second.c_str());
}

void StopBuildingSound(int kind)
{
    auto it = g_BuildingNames.find(kind);
    if (it != g_BuildingNames.end() && g_SoundSystem) g_SoundSystem->Stop(it->second.c_str(), 0.3f);
}

void StopAllBuildingSounds()
{
    for (int kind = 1; kind <= 11; ++kind) StopBuildingSound(kind);
}

void SetHintVisible(int hintId, bool visible)
{
    if (g_Hints) g_Hints->SetVisible(hintId, visible);
}

// Inputs whose shortage makes StartProduction point at the market.
bool IsSpecialInputKind(int kind) { return kind == ePrDoski || kind == ePrDynomite || kind == ePrBox; }

CBuilding::CBuilding()
{
    // -1 marks an output slot that has not released its product yet; UpdateProduction sets it to 0
    // on release.
    std::fill(std::begin(mEmitTimers), std::end(mEmitTimers), -1.0f);
    // The addresses of the pointer fields are registered, not the objects, because Init creates
    // those later. The two chrono effects are left out on purpose: they belong to the particle
    // pool and the destructor hands them back.
    mMemControl.Register(&mBuyForm);
    mMemControl.Register(&mAnim);
    mMemControl.Register(&mTModel);
    mMemControl.Register(&mUpgradeButton);
    mMemControl.Register(&mTimer);
    mMemControl.Register(&mBuildEffect2);
    mMemControl.Register(&mBuildEffect1);
    mMemControl.Register(&mBottleEffect1);
    mMemControl.Register(&mBottleEffect2);
    mMemControl.Register(&mProductIcon);
    for (auto& icon : mIconStrip.mIcons) mMemControl.Register(&icon);
}

CBuilding::~CBuilding()
{
    if (g_ParticlesPool) {
        // An effect has to go back under the same file name it was taken with.
        if (mChronoEffect1) g_ParticlesPool->Give(kChrono1, mChronoEffect1);
        if (mChronoEffect2) g_ParticlesPool->Give(kChrono2, mChronoEffect2);
    }
    mMemControl.Release();
}

bool CBuilding::Load(int loadParam)
{
    mMemControl.Load(static_cast<unsigned>(loadParam));
    return true;
}

bool CBuilding::UnLoad(int loadParam)
{
    mMemControl.UnLoad(static_cast<unsigned>(loadParam));
    return true;
}

bool CBuilding::ReInit()
{
    mMemControl.ReInit();
    return true;
}

void CBuilding::Release() { mMemControl.Release(); }

// Returns a reference either into g_BuildingNames or to a static empty string, so it stays valid
// after the call. Running InitBuildings again clears the map and ends the first case.
const std::wstring& CBuilding::Word() const
{
    static const std::wstring kNone;
    auto it = g_BuildingNames.find(mKind);
    return it == g_BuildingNames.end() ? kNone : it->second;
}

// Shows the price of the next level. At the top level the old text stays, which does not show
// because DoRender no longer draws the button.
void CBuilding::SetUpgradeText()
{
    if (mUpgradeButton && mLevelIndex < mMaxLevel) SetNumber(mUpgradeButton, mInfo.UpPrice(mLevelIndex + 1));
}

// Needs mKind set beforehand, and mLevel too if the house is to join the level. A failed model or
// form load returns false before the hint, the upgrade button and AddFieldObject, so such a house
// is never updated through the level's field objects.
bool CBuilding::Init(int place, int loadParam, TiXmlElement* element)
{
    mLevelIndex = 0;
    if (mKind == 0) {
        LOG_ERROR(L"Building of type none!");
        return false;
    }
    mPlace = place;
    const unsigned flags = static_cast<unsigned>(loadParam);
    mBuildEffect2 = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_02", flags);
    mBuildEffect1 = CreateParticleEffect(L"Data\\Particles\\dhw_build_dom_fx_01", flags);
    mBottleEffect1 = CreateParticleEffect(L"Data\\Particles\\dhw_dom_pod_jijey_fx_01", flags);
    mBottleEffect2 = CreateParticleEffect(L"Data\\Particles\\dhw_dom_pod_jijey_fx_02", flags);
    if (g_ParticlesPool) {
        // The null test keeps an effect already held, so a second Init does not take another from
        // the pool.
        if (!mChronoEffect1) mChronoEffect1 = g_ParticlesPool->Take(kChrono1);
        if (!mChronoEffect2) mChronoEffect2 = g_ParticlesPool->Take(kChrono2);
    }

    auto info = g_BuildingInfo.find(mKind);
    mInfo = info == g_BuildingInfo.end() ? SBuildingInfo{} : info->second;
    // The last level index the house may reach; maxUpLevel in the level file can replace it below.
    mMaxLevel = std::max(mInfo.mLevelCount - 1, 0);

    const std::wstring& word = Word();
    wchar_t pattern[64];
    wchar_t key[64];
    mAnim = new CAnimManagerKt();
    for (int i = 1; i <= mInfo.mLevelCount && i <= 7; ++i) {
        // The doubled percent sign leaves a literal %.2d in the result for the frame number: level
        // 1 of "sok" gives "pole_dom_sok1_%.2d". Ranges are stored by level index, which is i - 1.
        std::swprintf(pattern, 64, L"pole_dom_%ls%i_%%.2d", word.c_str(), i);
        std::swprintf(key, 64, L"dstop_%ls%i_%%.2d", word.c_str(), i);
        mWorkAnims[i - 1] = mAnim->AddAnimRange(kModels, pattern, 1, 16, 0.05f, flags);
        // The resting look is frame 1 of the working animation as a range of its own, with a
        // separate key.
        mStopAnims[i - 1] = mAnim->AddAnimRange(kModels, pattern, 1, 1, 0.5f, flags, key);
    }
    std::swprintf(pattern, 64, L"pole_dom_%ls1_T", word.c_str());
    // The picking shape is that of level 1 and stays in use after upgrades; hover, clicks and the
    // hint all depend on it.
    mTModel = LoadTModel(kPicks, pattern, flags + 8);
    mAnim->ShowFirstFrame(mStopAnims[mLevelIndex]);

    std::swprintf(pattern, 64, L"pod_dom_%.2d_T", place + 1);
    // The place's anchor point. The house, form, icon, timer and effects are all positioned
    // relative to it.
    mPosition = GetPosFromT(kPlaces, pattern);
    for (auto* fx : {mBuildEffect2, mBuildEffect1, mBottleEffect1, mBottleEffect2, mChronoEffect1, mChronoEffect2})
        if (fx) fx->SetPosition3D(mPosition);

    // The icons of kinds 9 and 4 do not follow the naming pattern of the others, and kind 4 also
    // lives in another file.
    if (mKind == 9) {
        mProductIcon = LoadModel(L"dhw_pole_ico_01.QELM", L"pole_ico_golems_01", flags + 8);
    } else if (mKind == 4) {
        mProductIcon = LoadModel(L"dhw_sklad_ico_01.QELM", L"ico_sklad_katapulty", flags + 8);
    } else {
        std::swprintf(pattern, 64, L"pole_ico_%ls", word.c_str());
        mProductIcon = LoadModel(L"dhw_pole_ico_01.QELM", pattern, flags + 8);
    }
    mIconOffset = GetPosFromT(kPicks, L"postroit_ico_01_T");
    mIconOffset.z -= 10.0f;

    mTimer = new CGUITimer();
    mTimer->LoadTimer(loadParam);
    // Places 0 to 2 get the timer 100 units towards positive x, places 3 to 5 the same distance
    // the other way.
    mTimer->SetPosition(mPosition.x + (place <= 2 ? 100.0f : -100.0f), mPosition.y, mPosition.z + 55.0f);

    mBuyForm = new qelgame::CGUIForm(g_GameCore, nullptr);
    if (mBuyForm->Load(L"Data\\Interface\\BuildingBuy.xml", flags) < 0) {
        delete mBuyForm;
        mBuyForm = nullptr;
        LOG_ERROR(L"building buy form load failed");
    } else {
        mBuyButton = mBuyForm->GetChild(L"BBuild");
        SetNumber(mBuyButton, GetBuildingPrice(mKind));
    }
    CreateFieldIcons(&mIconStrip, loadParam);

    if (!mAnim || !mTModel || !mBuyForm || !mProductIcon) {
        LOG_ERROR(L"Building load models failed!");
        return false;
    }
    Place(mAnim, mPosition.x, mPosition.y, mPosition.z);
    Place(mTModel, mPosition.x, mPosition.y, mPosition.z);
    // The position stored in the form's file is an offset from the house. It is read before the
    // form is moved, since Place overwrites it.
    const Vec3 formAt = mBuyForm->GetPosition3D();
    Place(mBuyForm, mPosition.x + formAt.x, mPosition.y + formAt.y, mPosition.z + formAt.z);
    Place(mProductIcon, mPosition.x + mIconOffset.x, mPosition.y + mIconOffset.y, mPosition.z + mIconOffset.z);

    if (g_Hints) {
        std::swprintf(pattern, 64, L"dom_%ls%i_hint", word.c_str(), 1);
        std::swprintf(key, 64, L"dom_hint_%.2d_T", place + 1);
        mHintId = g_Hints->AddHint(L"dhw_recipes_01.QELM", pattern, mTModel, GetPosFromT(kPlaces, key));
        if (mHintId >= 0) SetHintVisible(mHintId, true);
    }

    // The button XML is the same whenever a house stands on this place, so the parsed document is
    // cached per place in a map shared by all houses.
    if (!g_UpgradeButtonXml) g_UpgradeButtonXml = new std::map<std::wstring, TiXmlDocument*>();
    wchar_t cacheKey[32];
    std::swprintf(cacheKey, 32, L"bupbut%i", place);
    // A reference into the map: assigning the new document to it below also stores it in the
    // cache. The documents stay with the map and are not deleted by the house.
    TiXmlDocument*& doc = (*g_UpgradeButtonXml)[cacheKey];
    if (!doc) {
        char text[1024];
        std::snprintf(text, sizeof text, kUpgradeButtonTemplate, place + 1);
        doc = new TiXmlDocument();
        qelxml::ParseDocument(*doc, text);
    }
    mUpgradeButton = new qelgame::CGUIButton(g_GameCore, nullptr);
    TiXmlElement* buttonElement = doc->RootElement();
    if (!buttonElement || mUpgradeButton->Load(buttonElement, flags) < 0) {
        // A missing upgrade button does not fail Init. The house then works without upgrades, and
        // the other methods test the pointer.
        delete mUpgradeButton;
        mUpgradeButton = nullptr;
        LOG_ERROR(L"upgrade but load failed");
    }

    int value = 0;
    // The level file may ask up to the shop's three levels; the house stops at index 2.
    if (element && qelxml::ReadInt(element, "maxUpLevel", value, 0, 3)) mMaxLevel = value > 1 ? kMaxLevelIndex : value;
    SetUpgradeText();
    // Levels given by the level file are free: no money, no goods, no icons.
    if (element && qelxml::ReadInt(element, "Level", value, 0, kMaxLevelIndex + 1))
        for (int i = 1; i < value; ++i) Upgrade(false, false);

    std::swprintf(pattern, 64, L"pod_dom_%.2d_res_%.2d_T", place + 1, 1);
    mLandingBase = GetPosFromT(kPlaces, pattern);
    mIconStrip.mEnd = mPosition;
    if (mLevel) mLevel->AddFieldObject(this);
    return true;
}

// Puts the house back up for sale and hides its recipe hint. The level reached is kept.
void CBuilding::Deactivate()
{
    mBuildState = 0;
    if (mHintId >= 0 && g_Hints) SetHintVisible(mHintId, false);
}

// Makes the house ready for work at once, without payment or the drop that Buy starts.
void CBuilding::Activate()
{
    Place(mAnim, mPosition.x, mPosition.y, mPosition.z);
    if (mHintId >= 0) SetHintVisible(mHintId, true);
    mBuildState = 2;
}

void CBuilding::Buy()
{
    const int price = GetBuildingPrice(mKind);
    // The money is tested again here, whatever the button showed; with too little nothing happens
    // and nothing is paid.
    if (!mLevel || mLevel->GetMoney() < price) return;
    mLevel->AddMoney(-price);
    Play(L"Pokupka_zdaniya");
    Play(L"Pokupka_chego-libo");
    mDropProgress = 0.0f;
    mBuildState = 1;
    if (mHintId >= 0) SetHintVisible(mHintId, true);
    // The house starts 600 units above its place, and DoUpdate lowers it while the state is 1.
    Place(mAnim, mPosition.x, mPosition.y, mPosition.z + 600.0f);
}

// Raises the house by one level. With animate the new look goes on working, as needed in
// mid-production; otherwise it shows its resting frame. With paid it also costs money and plays
// effects and sounds.
void CBuilding::Upgrade(bool animate, bool paid)
{
    // This guards the array bounds only. The lower limit mMaxLevel is checked by DoUpdate before
    // it calls.
    if (mLevelIndex >= kMaxLevelIndex) return;
    const int level = ++mLevelIndex;
    if (paid && mBuildEffect1 && mBuildEffect2) {
        Start(mBuildEffect1);
        Start(mBuildEffect2);
        Play(L"Pokupka_chego-libo");
        Play(L"Apgreid_zdaniya");
    }
    if (mHintId != -1 && g_Hints) {
        wchar_t name[64];
        std::swprintf(name, 64, L"dom_%ls%i_hint", Word().c_str(), level + 1);
        g_Hints->ChangeHint(mHintId, L"dhw_recipes_01.QELM", name, mTModel);
    }
    if (mAnim) {
        if (animate)
            mAnim->PlayLoop(mWorkAnims[level]);
        else
            mAnim->ShowFirstFrame(mStopAnims[level]);
    }
    // Runs after the level was raised, so the button now shows the price of the following upgrade.
    SetUpgradeText();
    // level is the new index, so this is the price the button showed before. Going from index 0 to
    // 1 costs UpPrice(1).
    if (paid && mLevel) mLevel->AddMoney(-mInfo.UpPrice(level));
    // The goods go, and fly in, also for an upgrade the level file gives.
    if (mInfo.mUpProduct && mLevel && mLevel->mWare) {
        const int count = mInfo.UpNum(level);
        mLevel->mWare->Remove(mInfo.mUpProduct, count);
        mIconStrip.Reset();
        for (int i = 0; i < count; ++i) mIconStrip.Add(mInfo.mUpProduct);
        mIconStrip.Start();
    }
}

// Enables the buy and upgrade buttons for the new sum. The stock side comes from mUpgradeGoodsOk,
// which OnStockChanged keeps, so both callbacks are needed for a correct upgrade button.
void CBuilding::OnMoneyChanged(int money)
{
    if (mInfo.mUpProduct == 0) mUpgradeGoodsOk = true;
    if (mBuildState == 0 && mBuyButton) mBuyButton->SetEnable(mInfo.mPrice <= money);
    if (mUpgradeButton && mLevelIndex < mMaxLevel)
        mUpgradeButton->SetEnable(mInfo.UpPrice(mLevelIndex + 1) <= money && mUpgradeGoodsOk);
}

void CBuilding::OnStockChanged(int kind, int count)
{
    if (mInfo.mUpProduct == 0) {
        mUpgradeGoodsOk = true;
        return;
    }
    // Other products cannot change whether the upgrade is possible, and at the top level there is
    // no next amount to compare with.
    if (kind != mInfo.mUpProduct || mLevelIndex >= mMaxLevel || !mLevel) return;
    mUpgradeGoodsStock = count;
    mUpgradeGoodsOk = count >= mInfo.UpNum(mLevelIndex + 1);
    if (mUpgradeButton)
        mUpgradeButton->SetEnable(mInfo.UpPrice(mLevelIndex + 1) <= mLevel->GetMoney() && mUpgradeGoodsOk);
}

// Gives the house one extra cycle per production for the given number of starts. A production
// already running is not counted, because the counter rises only when an idle house starts.
void CBuilding::ApplyBottle(int starts)
{
    mBottleActive = true;
    Start(mBottleEffect1);
    Start(mBottleEffect2);
    Play(L"Krov_ili_jija", 0);
    mBottleStarts = 0;
    mBottleStartsMax = starts;
}

// Starts an idle house or tops up one that has just started. It works out how many cycles the
// stock allows, takes the goods at once and leaves the products to UpdateProduction.
void CBuilding::StartProduction()
{
    if (!mLevel || !mLevel->mWare) return;
    CWare* ware = mLevel->mWare;
    // A ceiling for houses without inputs; the level cap below then decides.
    int cycles = 10000;
    bool specialShort = false;
    for (const SProductCount& in : mInfo.mIn) {
        const int stock = ware->GetCount(in.kind);
        // The scarcest input sets the number: needing 2 of one product with 5 in stock and 1 of
        // another with 3 in stock gives min(2, 3) = 2 cycles. Counts of 0 are skipped, which also
        // avoids a division by zero.
        if (in.count > 0) cycles = std::min(cycles, stock / in.count);
        if (IsSpecialInputKind(in.kind) && stock < in.count) specialShort = true;
    }
    const int bottle = mBottleActive ? 1 : 0;
    // Level index 0 allows one cycle, and each level or an active bottle one more: index 2 with a
    // bottle gives 4.
    const int cap = mLevelIndex + 1 + bottle;
    // True only when the stock is enough to use the bottle's extra cycle, not merely when a bottle
    // is active.
    const bool bottleAward = bottle == 1 && cycles > mLevelIndex + 1;
    cycles = std::min(cycles, cap);
    if (cycles <= 0) {
        if (specialShort) {
            // Boards, dynamite and boxes come from the market.
            if (mLevel->mHasMarket && mLevel->mMarket)
                ShowShortGoodsArrow(mLevel->mMarket->mPosition);
            else
                ShowShortGoodsArrow();
        } else {
            ShowWareFullArrow();
        }
        return;
    }
    if (mBuildState == 2) {
        mSinceStart = 0.0f;
        // Counted with or without a bottle; ApplyBottle sets it back to 0, so old starts do not
        // matter.
        ++mBottleStarts;
        mProductionTime = 0.0f;
        mBuildState = 3;
        mQueuedCycles = 0;
        if (mTimer) mTimer->SetProgress(0.0f);
        PlayBuildingSound(mKind);
        Play(L"Resurs_trun", 0);
    }
    // A running production is topped up only within a second of its start.
    if (mSinceStart > 1.0f || mQueuedCycles >= cap) return;
    // A top-up opens a new one-second window but leaves mProductionTime alone, so the added cycles
    // finish with the running ones.
    mSinceStart = 0.0f;
    if (bottleAward && g_AwardsTracker) g_AwardsTracker->AddCount(13, 1);
    mIconStrip.Reset();
    for (int c = 0; c < cycles; ++c)
        for (const SProductCount& in : mInfo.mIn)
            for (int i = 0; i < in.count; ++i) mIconStrip.Add(in.kind);
    mIconStrip.Start();
    mQueuedCycles += cycles;
    // The goods leave the ware now, while their icons are still flying to the house.
    for (const SProductCount& in : mInfo.mIn) ware->Remove(in.kind, in.count * cycles);
}

// Returns the house to idle and frees the output slots. Without the reset to -1 the next
// production would take its slots as already released and make nothing.
void CBuilding::ResetProduction()
{
    mBuildState = 2;
    if (!mLevel) return;
    std::fill(std::begin(mEmitTimers), std::end(mEmitTimers), -1.0f);
    StopBuildingSound(mKind);
}

// Skips the wait by jumping to the last second, so that UpdateProduction still releases the
// products one by one. With a work time of 10 and 4 seconds passed the clock goes to 9; within the
// last second it is left alone. The working sound stops either way.
void CBuilding::EndProduction()
{
    const float t = mInfo.mWorkTime;
    if (mBuildState == 3 && mProductionTime < t - 1.0f) {
        mProductionTime = t - 1.0f;
        Start(mChronoEffect1);
        Start(mChronoEffect2);
    }
    StopBuildingSound(mKind);
}

// Searches a grid from mLandingBase for the first spot far enough from other products. Writes to
// out and returns that same pointer.
CBuilding::Vec3* CBuilding::FindLandingPlace(Vec3* out)
{
    Vec3 p = mLandingBase;
    // A narrow grid of 3 columns is tried first to keep products near the house, then one of 10
    // columns, which goes over the first three again.
    for (int columns : {3, 10}) {
        for (int r = 0; r < 6; ++r) {
            p.z = mLandingBase.z + 10.0f * static_cast<float>(r);
            const float shift = (r % 2) ? 5.0f : 0.0f;
            for (int c = 0; c < columns; ++c) {
                // Odd rows are shifted by 5: row 1, column 2 lies at x + 45 and z + 10.
                p.x = mLandingBase.x + shift + 20.0f * static_cast<float>(c);
                if (!mLevel || mLevel->GetNearestProductDistance(p.x, p.y, p.z) > 100.0f) {
                    *out = p;
                    return out;
                }
            }
        }
    }
    // With no free spot the last one tried is used, at x + 185 and z + 50, so the caller still
    // gets a valid place and products may overlap there.
    LOG_WARNING(L"can't find product landing place");
    *out = p;
    return out;
}

// Draws the flying icons, despite the name. DoUpdate moves them, and DoRender does not draw them.
void CBuilding::UpdateIcons() { mIconStrip.Render(); }

// Does nothing without a cursor, so production stands still as well. States 0 and 1 return early,
// which keeps a house that is not yet standing from being hovered, upgraded or started.
void CBuilding::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (!cursor) return;
    const Vec3 at = cursor->GetPosition3D(1);
    mIconStrip.Update(dt);
    for (auto* fx : {mBuildEffect2, mBuildEffect1, mBottleEffect1, mBottleEffect2, mChronoEffect1, mChronoEffect2})
        if (fx) fx->Update(dt, cursor);
    mSinceStart += dt;

    if (mBuildState == 0) {
        if (mBuyForm) mBuyForm->Update(dt, cursor);
        if (g_ClickPending && mBuyButton && (mBuyButton->GetEvent() & 0x10)) {
            // Clearing the flag uses up the click, so nothing updated later reacts to it too.
            g_ClickPending = 0;
            Buy();
        }
        return;
    }
    if (mBuildState == 1) {
        // The drop takes half a second. At progress 0.25 the house is still 450 units up.
        mDropProgress += 2.0f * dt;
        if (mDropProgress >= 1.0f) {
            mDropProgress = 1.0f;
            mBuildState = 2;
            Start(mBuildEffect1);
            Start(mBuildEffect2);
        }
        Place(mAnim, mPosition.x, mPosition.y, mPosition.z + 600.0f * (1.0f - mDropProgress));
        return;
    }

    // Kept in a field because DoRender uses it for the highlight.
    mHover = mTModel && mTModel->PickOrthoPointY(at) != 0;
    // The upgrade button comes before the house, so a click on it is used up and does not also
    // start production.
    if (mLevelIndex < mMaxLevel && mUpgradeButton) {
        mUpgradeButton->Update(dt, cursor);
        if (g_ClickPending && (mUpgradeButton->GetEvent() & 0x10)) {
            g_ClickPending = 0;
            // A producing house keeps its working animation in the new look.
            Upgrade(mBuildState == 3, true);
        }
    }
    if (!g_ClickPending) {
        if (g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyReleased) && !mBottleActive && mLevel &&
            mLevel->mBucketKind == 2 && mHover)
            mLevel->UseBoloto(this);
    } else {
        // An idle house reacts to the button's release, a producing one to the button being held,
        // which is how holding tops up the production.
        const bool click = g_InputSystem && ((mBuildState == 2 && g_InputSystem->IsButton(0, qelcore::eKeyReleased)) ||
                                             (mBuildState == 3 && g_InputSystem->IsButton(0, qelcore::eKeyRepeat)));
        if (click && mHover) {
            g_ClickPending = 0;
            StartProduction();
        }
    }
    // Runs in the same step in which a click started the production.
    if (mBuildState == 3) UpdateProduction(dt, cursor);
}

// Plays one step of a production along its clock: the working animation from half a second on, the
// products during the last second, then back to idle.
void CBuilding::UpdateProduction(float dt, qelgame::CMouseCursor* cursor)
{
    // The time before this step. The tests below use it, and the clock moves on only after them.
    const float t = mProductionTime;
    const float total = mInfo.mWorkTime;
    // Work times of 1.6 s or less show a full dial at once.
    const float span = total - 1.6f;
    // The dial runs from 0.5 s to 1.1 s before the end. With a work time of 10 the span is 8.4: it
    // is empty at 0.5, half full at 4.7 and full at 8.9, just before the first product at 9.0.
    const float u = span > 0.0f ? std::clamp((t - 0.5f) / span, 0.0f, 1.0f) : 1.0f;
    if (mTimer) mTimer->SetProgress(u);

    if (t > total - 1.0f) {
        const int outKinds = static_cast<int>(mInfo.mOut.size());
        // One slot per output kind and cycle, up to kMaxOutputs. Without output kinds n is 0, so
        // the loop never reaches the division by outKinds.
        const int n = std::min(mQueuedCycles * outKinds, kMaxOutputs);
        for (int w = 0; w < n; ++w) {
            // Slots open 0.1 s apart: with a work time of 10 at 9.0, 9.1, 9.2 and so on. A timer
            // of 0 or more means the slot is done, so no product comes out twice.
            if (t < total - 1.0f + 0.1f * static_cast<float>(w) || mEmitTimers[w] >= 0.0f) continue;
            mEmitTimers[w] = 0.0f;
            // The slots go round the output kinds: two kinds and two cycles give first, second,
            // first, second.
            const int kind = mInfo.mOut[static_cast<std::size_t>(w % outKinds)].kind;
            // A kind outside the product list makes nothing, but its slot counts as done.
            if (ProductOrderIndex(kind) >= 0) {
                if (w == 0) Play(L"Proizveden_resurs");
                if (mLevel) {
                    if (CProduct* product = mLevel->CreateProduct(kind, mPosition.x, mPosition.y, mPosition.z)) {
                        Vec3 to;
                        FindLandingPlace(&to);
                        product->Launch(to.x, to.y, to.z, 1);
                    }
                }
            }
            // The house comes to rest with its last product, before the production time is over.
            if (w == n - 1 && mAnim) mAnim->ShowFirstFrame(mStopAnims[mLevelIndex]);
        }
    } else if (t > 0.5f && mAnim && mAnim->IsFinished()) {
        // Waiting for the current animation to finish keeps the loop from being restarted at each
        // step.
        mAnim->PlayLoop(mWorkAnims[mLevelIndex]);
    }
    // True in the one step that crosses the first second, for example from 0.98 to 1.03, so the
    // sound plays once.
    if (t < 1.0f && t + dt >= 1.0f) Play(L"Resurs_chpok", 0);
    mProductionTime += dt;
    if (mAnim) mAnim->Update(dt, cursor);
    if (mProductionTime >= total) {
        if (mAnim) mAnim->ShowFirstFrame(mStopAnims[mLevelIndex]);
        ResetProduction();
        // The bottle ends together with the last production it covers, not at that production's
        // start, so its effects stay on until the goods are out.
        if (mBottleActive && mBottleStarts >= mBottleStartsMax) {
            mBottleActive = false;
            Stop(mBottleEffect1);
            Stop(mBottleEffect2);
        }
    }
}

// Draws in layers: the first effect of each pair before the house, the second after it. The
// bottle's second effect is also tied to a standing house.
void CBuilding::DoRender()
{
    if (mBuildEffect1) mBuildEffect1->Render();
    if (mBottleEffect1) mBottleEffect1->Render();
    if (mChronoEffect1) mChronoEffect1->Render();
    if (mBuildState == 0 || mBuildState == 1) {
        if (mBuyForm) mBuyForm->Render();
        if (mProductIcon) mProductIcon->Render();
        // The house shows while it drops, together with the buy form and icon, which stay until it
        // lands.
        if (mBuildState == 1 && mAnim) mAnim->Render();
    } else {
        if (mAnim) {
            mAnim->Render();
            // Hover and bottle each add a highlight pass, so a hovered house with a bottle gets
            // two.
            if (mHover) mAnim->RenderSpecial(1.0f);
            if (mBottleActive) mAnim->RenderSpecial(1.0f);
        }
        if (mBottleEffect2) mBottleEffect2->Render();
        if (mUpgradeButton && mLevelIndex < mMaxLevel) mUpgradeButton->Render();
        if (mBuildState == 3 && mTimer) mTimer->Render();
    }
    if (mBuildEffect2) mBuildEffect2->Render();
    if (mChronoEffect2) mChronoEffect2->Render();
}

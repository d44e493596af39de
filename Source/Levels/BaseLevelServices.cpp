// What field objects, the HUD, the shops and the wells ask of their level:
// money, buying, creating and finding objects, the carried bottle. Searches
// measure the squared distance in the x/z plane and keep a candidate only
// when it is strictly nearer, so the first of equally near objects wins.
#include "Levels/BaseLevel.h"

#include "EngineGlobals.h"
#include "GamePanel.h"
#include "Hints.h"
#include "Interface/MarketMenu.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/Market.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Ware.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// The result stays squared, which saves a square root, so the limits it is compared with are
// squared too: 10000 stands for 100 field units. Height plays no part.
float Dist2(const qelmath::Vec3<float>& p, float x, float z)
{
    const float dx = p.x - x;
    const float dz = p.z - z;
    return dx * dx + dz * dz;
}

// Works for whatever type has GetPosition, so creatures, zombies, products and sky lights share
// the distance code. It does not check for null.
template <typename T>
qelmath::Vec3<float> PositionOf(T* o)
{
    qelmath::Vec3<float> p{};
    o->GetPosition(&p);
    return p;
}

} // namespace

// --- money ---------------------------------------------------------------------

int CBaseLevel::GetMoney() { return mMoney; }

// The other money methods here all end up in this one, so panel, buildings, win conditions and
// fuel well hear of each change together. The value is stored as given, without a lower limit, so
// a caller that spends must check the price first, as Buy does. Panel, win and fuel well may be
// absent.
void CBaseLevel::SetMoney(int money)
{
    mMoney = money;
    if (mPanel) {
        mPanel->SetMoney(money);
        // The buttons depend on free workers as well as money, which is why code that frees
        // workers calls this again.
        mPanel->UpdateBuyButtons(mMoney, mFreeWorkers > 0);
    }
    for (CBuilding* b : mBuildings) b->OnMoneyChanged(mMoney);
    if (mWin) mWin->SetMoneyProgress(mMoney);
    if (mFuelWell) mFuelWell->OnMoneyChanged(mMoney);
    mMoneyChanged = true;
}

// A negative delta spends: Buy passes the price with its sign turned.
void CBaseLevel::AddMoney(int delta) { SetMoney(mMoney + delta); }

void CBaseLevel::AddIncome(int amount) { AddMoney(amount); }

void CBaseLevel::SetTransportValue(int count)
{
    if (mPanel) mPanel->SetTransportValue(count);
}

void CBaseLevel::ShowGoalTime(int mode, int seconds)
{
    if (mPanel) mPanel->ShowGoalTime(mode, seconds);
}

void CBaseLevel::OpenMarketMenu()
{
    if (mMarketMenu) mMarketMenu->OpenWindow();
}

// --- buying --------------------------------------------------------------------

bool CBaseLevel::Buy(int buyable, float x, float y, float z)
{
    const Vec3 point{x, y, z};
    // The result does not say whether the purchase worked. It is true only when a helper or
    // protector was bought and its limit is now reached; growers give false in each case.
    switch (buyable) {
    case 1:
    case 2:
    case 3: {
        // The zero at index 0 is filler that lets buyables 1 to 3 index the table directly; the
        // case labels keep 0 out.
        static const int kKinds[4] = {0, eCrTykva, eCrChesnok, eCrKamen};
        const int kind = kKinds[buyable];
        const int price = GetCreaturePrice(kind);
        if (mMoney < price) {
            ShowNoMoneyArrow(mPanel ? mPanel->mMoneyLabel : nullptr);
            return false;
        }
        // No worker left: the creature is counted but not made, and nothing is paid.
        const std::size_t before = mCreatures.size();
        // AddCreature returns nothing, so the length of the list before and after shows whether a
        // creature was really made.
        AddCreature(kind, point);
        if (mCreatures.size() > before) AddMoney(-price);
        return false;
    }
    case 4:
    case 5: {
        const int kind = buyable == 4 ? eCrHelper : eCrProtector;
        // This must be a reference: AddCreature raises the member counter, and the return below
        // has to see the new value. With a count of 2 and a limit of 3, the purchase makes it 3
        // and the result is true.
        int& count = buyable == 4 ? mHelperCount : mProtectorCount;
        const int limit = buyable == 4 ? mHelperMax : mProtectorMax;
        const int price = GetCreaturePrice(kind);
        if (mMoney >= price && count < limit) {
            AddCreature(kind, point);
            AddMoney(-price);
            return count >= limit;
        }
        // The arrow is for lack of money only. When the limit is what stops the purchase, none is
        // shown.
        if (count < limit) ShowNoMoneyArrow(mPanel ? mPanel->mMoneyLabel : nullptr);
        return false;
    }
    default:
        LOG_WARNING(L"no buy implementation for buyable");
        return false;
    }
}

// Adds buyable 5, the number Buy maps to the protector, then refreshes the buttons so the new one
// matches the present money and workers.
void CBaseLevel::EnableProtectorBuy()
{
    if (!mPanel) return;
    mPanel->AddBuyable(5, true);
    mPanel->UpdateBuyButtons(mMoney, mFreeWorkers > 0);
}

// The same for buyable 4, which Buy maps to the helper.
void CBaseLevel::EnableHelperBuy()
{
    if (!mPanel) return;
    mPanel->AddBuyable(4, true);
    mPanel->UpdateBuyButtons(mMoney, mFreeWorkers > 0);
}

// The level is stored for protectors made later, since AddCreature hands it to Init, and the loop
// brings those already on the field up to it.
void CBaseLevel::SetProtectorLevel(int level)
{
    mProtectorLevel = level;
    if (mPanel) mPanel->SetProtectorBuyLevel(level);
    for (CCreature* c : mCreatures)
        if (auto* p = dynamic_cast<CCrProtector*>(c)) p->SetEquipment(level);
}

int CBaseLevel::GetProtectorLevel() { return mProtectorLevel; }

// Works as SetProtectorLevel does: stored for helpers yet to come, applied at once to those
// present through SetKind.
void CBaseLevel::SetHelperLevel(int level)
{
    mHelperLevel = level;
    if (mPanel) mPanel->SetHelperBuyLevel(level);
    for (CCreature* c : mCreatures)
        if (auto* h = dynamic_cast<CCrHelper*>(c)) h->SetKind(level);
}

int CBaseLevel::GetHelperLevel() { return mHelperLevel; }

void CBaseLevel::SelectWeapon(int index)
{
    // The file reader passes the current weapon's index, 8 when it is not in
    // the table: the current weapon then stays.
    if (index < 0 || index >= kWeaponTypeCount) {
        LOG_WARNING(L"weapon %i is not in the weapon table", index);
        return;
    }
    // The choice is kept in a global, not in the level.
    g_CurrentWeapon = g_Weapons[index];
    if (mPanel) mPanel->SetWeapon(index);
}

// --- creatures -----------------------------------------------------------------

void CBaseLevel::AddCreature(int kind, Vec3 point)
{
    // Indexing creates a missing entry at zero, so the first creature of a kind gives a count of
    // 1.
    const int count = ++mCreatureCounts[kind];
    if (mWin) mWin->SetGoalProgress(kind, count);

    CCreature* creature = nullptr;
    if (kind == eCrTykva || kind == eCrChesnok || kind == eCrKamen) {
        // A grower uses up one free worker, and SellCreatures gives it back. With none free the
        // method leaves before anything is allocated.
        if (mFreeWorkers - 1 < 0) return;
        --mFreeWorkers;
        if (mPanel) mPanel->SetWorkersNum(mFreeWorkers);
        CCrGeneric* g = kind == eCrKamen ? new CCrStone() : new CCrGeneric();
        g->Init(11, kind, kind == eCrTykva ? 6 : kind == eCrChesnok ? 7 : 8);
        creature = g;
    } else if (kind == eCrProtector) {
        // The limit is tested before the allocation and the counter raised after it, so the
        // counter matches the protectors made here. Helpers follow the same pattern below.
        if (mProtectorCount >= mProtectorMax) return;
        CCrProtector* p = new CCrProtector();
        p->Init(11, mProtectorLevel);
        ++mProtectorCount;
        creature = p;
    } else if (kind == eCrHelper) {
        if (mHelperCount >= mHelperMax) return;
        CCrHelper* h = new CCrHelper();
        h->Init(11, mHelperLevel);
        ++mHelperCount;
        creature = h;
    }
    // A kind that none of the branches handles ends here.
    if (!creature) return;
    creature->Place(point.x, point.y, point.z);
    creature->mLevel = this;
    // The creature goes on two lists: this one serves the searches and sales, the field list
    // serves drawing and updating. Removing it for good means taking it off both.
    mCreatures.push_back(creature);
    mFieldObjects.push_back(creature);
}

// The way back for a creature taken by FindFreeCreatures: it clears the stored mark and returns it
// to the creature list. It does not touch the field list, the counts or the workers.
void CBaseLevel::AddCreatureObject(CCreature* creature)
{
    if (!creature) return;
    if (auto* g = dynamic_cast<CCrGeneric*>(creature)) g->mStored = false;
    mCreatures.push_back(creature);
}

// Moves up to max free growers of one kind into out and returns how many. They leave the creature
// list, so searches and sales no longer see them, but their count and their workers stay as they
// were. The caller's array needs room for max pointers.
int CBaseLevel::FindFreeCreatures(int kind, CCreature** out, int max)
{
    if (max <= 0 || !out) return 0;
    int taken = 0;
    for (std::size_t i = 0; i < mCreatures.size() && taken < max;) {
        auto* g = dynamic_cast<CCrGeneric*>(mCreatures[i]);
        if (g && g->mKind == kind && g->IsFree()) {
            out[taken++] = g;
            g->mStored = true;
            // The erase shifts the next creature to index i, so i advances only when nothing was
            // taken; otherwise that creature would be skipped.
            mCreatures.erase(mCreatures.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return taken;
}

// Removes up to count growers of a kind and frees a worker for each. It adds no money, so payment
// is up to the caller. If too few are found, those found are still sold and the smaller number is
// returned.
int CBaseLevel::SellCreatures(int kind, int count)
{
    int sold = 0;
    for (std::size_t i = 0; i < mCreatures.size() && sold < count;) {
        auto* g = dynamic_cast<CCrGeneric*>(mCreatures[i]);
        // An exploding grower is passed over, so it can't be sold.
        if (!g || g->mKind != kind || g->GetState() == eCsExploding) {
            ++i;
            continue;
        }
        g->Remove();
        ++sold;
        auto it = mCreatureCounts.find(kind);
        if (it != mCreatureCounts.end()) --it->second;
        ++mFreeWorkers;
        if (mPanel) mPanel->SetWorkersNum(mFreeWorkers);
        // Both lists must drop the pointer before the delete, or the next sort or search would use
        // a dead object.
        UnlinkField(g);
        mCreatures.erase(mCreatures.begin() + static_cast<std::ptrdiff_t>(i));
        // Field objects are deleted through ILoad, whose destructor is virtual, so the whole
        // creature is destroyed.
        delete static_cast<ILoad*>(g);
    }
    if (sold < count) LOG_ERROR(L"can't find enough creatures to sell 0_0");
    if (mPanel) mPanel->UpdateBuyButtons(mMoney, mFreeWorkers > 0);
    return sold;
}

// Uses find, so asking about a kind that never appeared gives 0 without adding an entry.
int CBaseLevel::GetCreatureCount(int kind)
{
    auto it = mCreatureCounts.find(kind);
    return it == mCreatureCounts.end() ? 0 : it->second;
}

// Appends to out without clearing it, and leaves helpers out. The reserve counts them too, so it
// is an upper bound for an empty vector.
void CBaseLevel::GetCreaturePositions(std::vector<Vec3>* out)
{
    if (!out) return;
    out->reserve(mCreatures.size());
    for (CCreature* c : mCreatures)
        if (!dynamic_cast<CCrHelper*>(c)) out->push_back(PositionOf(c));
}

// Only idle creatures count. A y of -1 in the result means that none was found.
CBaseLevel::Vec3 CBaseLevel::GetNearestCreaturePos(float x, float, float z)
{
    float best = 10000000.0f;
    Vec3 result{0.0f, -1.0f, 0.0f};
    for (CCreature* c : mCreatures) {
        if (!c->IsIdle()) continue;
        const Vec3 p = PositionOf(c);
        const float d = Dist2(p, x, z);
        if (d < best) {
            best = d;
            result = p;
        }
    }
    return result;
}

// Takes the first creature in list order, not the nearest, that is within the radius and accepts
// the harasser. The distance is tested first, so SetHarasser, which may change the creature, is
// not called on one out of range.
CCreature* CBaseLevel::FindHarassTarget(float x, float, float z, float radius, IZombieHarasser* harasser)
{
    for (CCreature* c : mCreatures)
        if (Dist2(PositionOf(c), x, z) < radius * radius && c->SetHarasser(harasser)) return c;
    return nullptr;
}

// The same search as FindHarassTarget, with the creature deciding through SetEater.
CCreature* CBaseLevel::FindEatTarget(float x, float, float z, float radius, IZombieEater* eater)
{
    for (CCreature* c : mCreatures)
        if (Dist2(PositionOf(c), x, z) < radius * radius && c->SetEater(eater)) return c;
    return nullptr;
}

// Knocks down at most one creature: the first in list order that is in range and whose KnockDown
// agrees.
CCreature* CBaseLevel::KnockDownCreatureNear(float x, float, float z, float radius)
{
    for (CCreature* c : mCreatures) {
        const Vec3 p = PositionOf(c);
        if (Dist2(p, x, z) >= radius * radius) continue;
        Vec3 push{p.x - x, 0.0f, p.z - z};
        const float len = std::sqrt(push.x * push.x + push.z * push.z);
        // Scales the push to length 200, pointing away from the given point. An offset of 3 and 4
        // has length 5 and gives 120 and 160. A creature exactly on the point gets a zero push,
        // which avoids dividing by zero.
        if (len > 0.0f) push = {push.x / len * 200.0f, 0.0f, push.z / len * 200.0f};
        if (c->KnockDown(push)) return c;
    }
    return nullptr;
}

void CBaseLevel::DropProductsAll()
{
    for (CCreature* c : mCreatures)
        if (auto* g = dynamic_cast<CCrGeneric*>(c)) g->DropProduct();
}

void CBaseLevel::EndProductionAll()
{
    for (CBuilding* b : mBuildings) b->EndProduction();
}

void CBaseLevel::NotifyBuildings(int kind, int count)
{
    for (CBuilding* b : mBuildings) b->OnStockChanged(kind, count);
}

void CBaseLevel::AddFieldObject(IFieldRenderable* object)
{
    if (object) mFieldObjects.push_back(object);
}

// --- zombies -------------------------------------------------------------------

CZombie* CBaseLevel::AddZombie(int kind, int variant)
{
    // Null means either that the level is full or that the kind is unknown, so callers must check
    // the result.
    if (static_cast<int>(mZombies.size()) >= kMaxZombies) return nullptr;
    CZombie* z = CreateZombie(kind);
    if (!z) return nullptr;
    z->mLevel = this;
    // Variant matters only to kind 0. The static cast relies on CreateZombie making a CZombieDohl
    // for that kind, so the two must change together.
    if (kind == 0)
        static_cast<CZombieDohl*>(z)->InitVariant(11, variant);
    else
        z->Init(11);
    mZombies.push_back(z);
    mFieldObjects.push_back(z);
    return z;
}

template <typename T, typename Accept>
CZombie* CBaseLevel::ReserveNearest(float x, float z, CCreature* attacker, Accept accept)
{
    // Reserves while it searches, because SetAttacker can refuse and only asking tells. At squared
    // distances 900, 400 and 2500, the first is reserved, the second replaces it and the first is
    // released, and the third is never asked. The caller ends with one reservation at most.
    float best = 1000000.0f;
    CZombie* reserved = nullptr;
    for (CZombie* zombie : mZombies) {
        if (!accept(zombie)) continue;
        const float d = Dist2(PositionOf(zombie), x, z);
        // Distance comes first, so a zombie that could not win is not reserved by mistake.
        if (d >= best || !zombie->SetAttacker(attacker)) continue;
        if (reserved) reserved->ReleaseAttacker();
        reserved = zombie;
        best = d;
    }
    return reserved;
}

CZombie* CBaseLevel::ReserveNearestDohl(float x, float, float z, int, CCreature* attacker)
{
    return ReserveNearest<CZombie>(x, z, attacker, [](CZombie* c) { return dynamic_cast<CZombieDohl*>(c) != nullptr; });
}

CZombie* CBaseLevel::ReserveNearestDohlOrBig(float x, float, float z, int, CCreature* attacker)
{
    return ReserveNearest<CZombie>(x, z, attacker, [](CZombie* c) {
        return dynamic_cast<CZombieDohl*>(c) != nullptr || dynamic_cast<CZombieBig*>(c) != nullptr;
    });
}

CZombie* CBaseLevel::ReserveNearestDohlOrFly(float x, float, float z, int, CCreature* attacker)
{
    return ReserveNearest<CZombie>(x, z, attacker, [](CZombie* c) {
        return dynamic_cast<CZombieDohl*>(c) != nullptr || dynamic_cast<CZombieFly*>(c) != nullptr;
    });
}

// --- sky lights ----------------------------------------------------------------

CSkyLight* CBaseLevel::AddSkyLight(Vec3 point)
{
    // As with zombies, a full level gives null, and the caller must expect it.
    if (static_cast<int>(mSkyLights.size()) >= kMaxSkyLights) return nullptr;
    CSkyLight* s = new CSkyLight();
    s->LoadModels(11);
    s->Start(point.x, point.y, point.z, this);
    mFieldObjects.push_back(s);
    mSkyLights.push_back(s);
    return s;
}

CBaseLevel::Vec3 CBaseLevel::GetSkyLightPoint(float x, float y, float z)
{
    for (CSkyLight* s : mSkyLights) {
        if (!s->mActive) continue;
        const Vec3 p = PositionOf(s);
        const float dx = p.x - x;
        const float dz = p.z - z;
        // The reach is an ellipse, 50 units along x and 25 along z, because z counts double.
        // Offsets of 30 and 19 give 900 + 1444 = 2344, which is inside; 30 and 20 give exactly
        // 2500, which is not.
        if (dx * dx + 4.0f * dz * dz < 2500.0f) return p;
    }
    // With no active light in reach the point comes back unchanged.
    return {x, y, z};
}

// Without a bottle in the fuel well no light is a target, whatever its state.
CSkyLight* CBaseLevel::FindSkyLightTarget()
{
    if (GetBottleCount() == 0) return nullptr;
    for (CSkyLight* s : mSkyLights)
        if (s->CanTakeBottle()) return s;
    return nullptr;
}

// --- products ------------------------------------------------------------------

CProduct* CBaseLevel::CreateProduct(int kind, float x, float y, float z)
{
    // Accepts kinds 1 to 29 except ePrGribnik; others are logged and give null.
    if (kind <= 0 || kind > 29 || kind == ePrGribnik) {
        LOG_ERROR(L"no such product type implemented");
        return nullptr;
    }
    // Three kinds have classes of their own; the rest share CProduct, told apart by the kind.
    CProduct* p = kind == ePrBadTykva      ? new CPrBadTykva()
                  : kind == ePrCollection ? new CProductCollection()
                  : kind == ePrCastleKey  ? new CProductKey()
                                          : new CProduct(kind);
    p->mLevel = this;
    p->InitModels(kind, x, y, z);
    mProducts.push_back(p);
    mFieldObjects.push_back(p);
    return p;
}

void CBaseLevel::CollectProduct(CProduct* product)
{
    // The pointer is looked up by address before it is used, so one that is no longer on the list
    // is ignored rather than read.
    if (!product || std::find(mProducts.begin(), mProducts.end(), product) == mProducts.end()) return;
    // A coin is turned into money at the ware's price and does not count towards a goal here.
    // Without a ware it pays nothing but still vanishes.
    if (product->mKind == ePrMonetka) {
        if (mWare) AddMoney(mWare->GetPrice(ePrMonetka));
    } else if (mWin) {
        mWin->AddGoalProgress(product->mKind, 1);
    }
    product->Vanish();
}

// The result is a squared distance, capped at 10000, which is also the answer when there are no
// products.
float CBaseLevel::GetNearestProductDistance(float x, float, float z)
{
    float best = 10000.0f;
    for (CProduct* p : mProducts) best = std::min(best, Dist2(PositionOf(p), x, z));
    return best;
}

CProduct* CBaseLevel::FindNearestFreeProduct(float x, float, float z)
{
    float best = 1000000.0f;
    CProduct* found = nullptr;
    for (CProduct* p : mProducts) {
        if (p->IsReserved()) continue;
        const float d = Dist2(PositionOf(p), x, z);
        if (d < best) {
            best = d;
            found = p;
        }
    }
    return found;
}

// Stricter than FindNearestFreeProduct: the ware must also have room for one more of that kind.
// With no ware the result is null.
CProduct* CBaseLevel::FindNearestProduct(float x, float, float z, int)
{
    float best = 1000000.0f;
    CProduct* found = nullptr;
    for (CProduct* p : mProducts) {
        if (p->IsBusy() || !mWare || !mWare->CanFit(p->mKind, 1)) continue;
        const float d = Dist2(PositionOf(p), x, z);
        if (d < best) {
            best = d;
            found = p;
        }
    }
    return found;
}

// Picks up only special products that are lying within about 31.6 units, the root of 1000.
CProduct* CBaseLevel::TakeNearestProduct(float x, float, float z)
{
    float best = 1000.0f;
    CProduct* found = nullptr;
    for (CProduct* p : mProducts) {
        if (!IsSpecialProductKind(p->mKind) || !p->IsLying()) continue;
        const float d = Dist2(PositionOf(p), x, z);
        if (d < best) {
            best = d;
            found = p;
        }
    }
    if (!found) return nullptr;
    // The product leaves both lists here, so the returned pointer is the caller's to look after.
    mProducts.erase(std::find(mProducts.begin(), mProducts.end(), found));
    UnlinkField(found);
    return found;
}

CProduct* CBaseLevel::FindNearestTree(float, float, float, int) { return nullptr; }

// --- wells and the carried bottle ---------------------------------------------

int CBaseLevel::GetBottleCount() { return mFuelWell ? mFuelWell->GetBottleCount() : 0; }

void CBaseLevel::ThrowBottle(float x, float y, float z)
{
    if (mFuelWell) mFuelWell->ThrowBottle(x, y, z);
}

bool CBaseLevel::HasReadyApteka()
{
    for (CWell* w : mWells)
        if (dynamic_cast<CWellApteka*>(w) && w->IsReady()) return true;
    return false;
}

bool CBaseLevel::HasReadyGribnik()
{
    for (CWell* w : mWells)
        if (dynamic_cast<CWellGribnik*>(w) && w->IsReady()) return true;
    return false;
}

// Uses one well only, the first that is ready; the return keeps further ready wells from being
// spent on the same target.
void CBaseLevel::UseApteka(CCreature* target)
{
    for (CWell* w : mWells)
        if (auto* a = dynamic_cast<CWellApteka*>(w); a && a->IsReady()) {
            a->ApplyTo(target);
            return;
        }
}

// The carried bottle is one bottle of one well: the well whose bottle it is
// (its icon is the carried model), else the first of the kind that has one.
template <typename W>
static W* CarriedBottleWell(const std::vector<CWell*>& wells, const qelgame::CStaticObject3D* bucket)
{
    W* first = nullptr;
    for (CWell* w : wells) {
        auto* well = dynamic_cast<W*>(w);
        // A well with no bottles is skipped even when its icon is the carried model.
        if (!well || well->mCount <= 0) continue;
        if (well->mIcon == bucket) return well;
        if (!first) first = well;
    }
    return first;
}

void CBaseLevel::UseGribnik(CCreature* target)
{
    // The well must be found before the bucket is cleared, since the carried model identifies it.
    // The hands are emptied even if no well has a bottle.
    if (auto* g = CarriedBottleWell<CWellGribnik>(mWells, mBucket)) g->ApplyTo(target);
    mBucketKind = 0;
    mBucket = nullptr;
}

void CBaseLevel::UseBoloto(CBuilding* target)
{
    if (auto* b = CarriedBottleWell<CWellBoloto>(mWells, mBucket)) b->ApplyTo(target);
    mBucketKind = 0;
    mBucket = nullptr;
}

void CBaseLevel::SetBucket(int kind, qelgame::CStaticObject3D* model)
{
    // Kind 0 means empty hands; DropBottle ties 1 to CWellGribnik and 2 to CWellBoloto.
    if (mBucketKind != 0) {
        // The callers never let it happen; the bottle already carried stays.
        LOG_ERROR(L"already has bucket");
        return;
    }
    mBucketKind = kind;
    mBucket = model;
}

// Sends the carried model flying back to the first well of its kind. If there is no such well, or
// no model, the bottle is just let go without a flight or a sound.
void CBaseLevel::DropBottle()
{
    Vec3 to{};
    bool found = false;
    for (CWell* w : mWells) {
        if (mBucketKind == 1)
            if (auto* g = dynamic_cast<CWellGribnik*>(w)) {
                g->GetBucketPosition(&to);
                found = true;
                break;
            }
        if (mBucketKind == 2)
            if (auto* b = dynamic_cast<CWellBoloto*>(w)) {
                b->GetBucketPosition(&to);
                found = true;
                break;
            }
    }
    if (found && mBucket) {
        if (g_SoundSystem) g_SoundSystem->Play(L"Sbrasyvaem_butylku", 0.0f, 1);
        const Vec3 from = mBucket->GetPosition3D();
        // Both fades are off, so the bottle stays fully visible on the way. The list does not own
        // the model, which must outlive the flight.
        AddFlyItem(from.x, from.y, from.z, to.x, to.y, to.z, mBucket, 0.25f, true, true);
    }
    mBucketKind = 0;
    mBucket = nullptr;
}

bool CBaseLevel::AddFlyItem(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                            qelgame::CBaseGeometryObject* object, float duration, bool noFadeIn, bool noFadeOut)
{
    return mFlyItems.Add(fromX, fromY, fromZ, toX, toY, toZ, object, duration, noFadeIn, noFadeOut);
}

// --- level state ---------------------------------------------------------------

bool CBaseLevel::IsStuck()
{
    int growers = 0;
    bool allWaiting = true;
    for (CCreature* c : mCreatures)
        if (dynamic_cast<CCrGeneric*>(c)) {
            ++growers;
            if (c->GetState() != 4) allWaiting = false;
        }
    // Stock, zombies, a running sale, products on the field or a transport on its way can each
    // still change things.
    const bool busy = (mWare && mWare->GetLoad() > 0) || !mZombies.empty() || (mMarket && mMarket->IsSelling()) ||
                      !mProducts.empty() || (mPanel && mPanel->IsTransportAway());
    // With growers, the level is stuck only if money is below 10, nothing is busy and each grower
    // is in state 4. One grower in another state is enough for false.
    if (growers > 0) {
        if (mMoney >= 10 || busy) return false;
        return allWaiting;
    }
    // Without growers money is not looked at: a panel that still offers something to buy is enough
    // to go on.
    if (busy || (mPanel && mPanel->HasBuyables())) return false;
    return true;
}

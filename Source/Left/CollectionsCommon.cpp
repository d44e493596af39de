/*
 * Keeps the collected and on-field flags of the collection items, picks the item to drop, and
 * loads the models that show them. Collected flags are copied to and from the profile as a whole,
 * while the on-field flags are never saved. DropCollectionItem first asks whether anything is
 * still missing, then rolls the chance and has the level create the product. ChooseCollectionDrop
 * counts the free items of a range of collections and draws an index among them.
 */
#include "Left/CollectionsCommon.h"

#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"

#include <algorithm>

std::wstring g_CollectionNames[kCollectionCount];
unsigned char g_CollectionItems[kCollectionCount * kCollectionItemCount] = {};
unsigned char g_CollectionOnField[kCollectionCount * kCollectionItemCount] = {};

namespace {

constexpr int kSlots = kCollectionCount * kCollectionItemCount;

// An item on the field is not free either, so it is not chosen again while it lies there.
// Collection 2, item 3 is slot 13.
bool IsFree(int collection, int item)
{
    const int slot = collection * kCollectionItemCount + item;
    return !g_CollectionItems[slot] && !g_CollectionOnField[slot];
}

// The j-th free item over the collections first..last, in order; false when there are fewer.
bool NthFreeItem(int first, int last, int j, int* collection, int* item)
{
    // The index j goes down only on free items, because the test of IsFree comes first. With items
    // 1, 3 and 4 free, j = 1 gives item 3.
    for (int c = first; c <= last; ++c)
        for (int i = 0; i < kCollectionItemCount; ++i)
            if (IsFree(c, i) && j-- == 0) {
                *collection = c;
                *item = i;
                return true;
            }
    return false;
}

int CountFree(int first, int last)
{
    int k = 0;
    for (int c = first; c <= last; ++c)
        for (int i = 0; i < kCollectionItemCount; ++i)
            if (IsFree(c, i)) ++k;
    return k;
}

int DrawIndex(int count)
{
    // If the random number is 1, a count of 5 gives 5, and the remainder brings it back to 0. The
    // count must be above zero, which the callers check.
    const int j = static_cast<int>(RandomFloat() * static_cast<float>(count));
    return j % count;
}

// Has to pass before ItemName is called, which indexes the name table without a test.
bool ValidItem(int collection, int item)
{
    return collection >= 0 && collection < kCollectionCount && item >= 0 && item < kCollectionItemCount;
}

std::wstring ItemName(const wchar_t* pattern, int collection, int item)
{
    // Model names count items from 1: "kol_%ls_S_%i" for collection 0, item 0 gives
    // "kol_Africa_S_1".
    return qelcore::FormatW(pattern, g_CollectionNames[collection].c_str(), item + 1);
}

} // namespace

void InitCollections()
{
    static const wchar_t* const kNames[kCollectionCount] = {L"Africa",  L"Voodu",   L"Vamp",    L"Trans",
                                                            L"zomb_01", L"zomb_02", L"zomb_03", L"zomb_04",
                                                            L"zomb_05", L"zomb_06"};
    for (int c = 0; c < kCollectionCount; ++c) g_CollectionNames[c] = kNames[c];
    std::fill(std::begin(g_CollectionItems), std::end(g_CollectionItems), 0);
    std::fill(std::begin(g_CollectionOnField), std::end(g_CollectionOnField), 0);
    // Takes the profile as it stands now; after a change of profile the flags must be loaded
    // again.
    LoadCollectionsFromProfile();
}

void LoadCollectionsFromProfile()
{
    for (int s = 0; s < kSlots; ++s) g_CollectionItems[s] = g_CurrentProfile.Collections[static_cast<std::size_t>(s)];
}

void SaveCollectionsToProfile()
{
    for (int s = 0; s < kSlots; ++s) g_CurrentProfile.Collections[static_cast<std::size_t>(s)] = g_CollectionItems[s];
}

bool IsCollectionComplete(int collection)
{
    if (collection < 0 || collection >= kCollectionCount) return false;
    for (int i = 0; i < kCollectionItemCount; ++i)
        if (!g_CollectionItems[collection * kCollectionItemCount + i]) return false;
    return true;
}

bool HasMissingCollectionItem(int levelNumber)
{
    // Needed before the division: (6 - 7) / 6 rounds to 0 and would open the first collection too
    // early.
    if (levelNumber <= 6) return false;
    // Level 13 gives 1, so collections 0 and 1 are searched. From level 61 on the cap holds it at
    // 9.
    const int newest = std::min((levelNumber - 7) / 6, kCollectionCount - 1);
    return CountFree(0, newest) > 0;
}

void ChooseCollectionDrop(int levelNumber, int* collection, int* item)
{
    // The newest open collection: 0 at level 7, with no older ones, and 1 at level 13. From level
    // 67 on it is 10, so all ten count as older and the second step is skipped.
    const int n = std::clamp((levelNumber - 7) / 6, 0, kCollectionCount);
    int c = 0, i = 0;
    if (n >= 1) {
        const int k = CountFree(0, n - 1);
        if (k > 0 && NthFreeItem(0, n - 1, DrawIndex(k), &c, &i)) {
            *collection = c;
            *item = i;
            return;
        }
    }
    if (n < kCollectionCount) {
        const int k = CountFree(n, n);
        if (k > 0 && NthFreeItem(n, n, DrawIndex(k), &c, &i)) {
            *collection = c;
            *item = i;
            return;
        }
    }
    LOG_ERROR(L"can't choose collection drop");
}

void DropCollectionItem(CBaseLevel* level, qelmath::Vec3<float> position, float chance)
{
    if (!level || !HasMissingCollectionItem(level->mLevelNumber)) return;
    // The chance must be strictly greater than the number drawn. Nothing is drawn when no item is
    // missing, since the line above returns first.
    if (!(chance > RandomFloat())) return;
    if (CProduct* p = level->CreateProduct(ePrCollection, position.x, position.y, position.z)) p->Launch(0, 0, 0, 0);
}

qelgame::CStaticObject3D* CreateCollectionItemModel(int collection, int item)
{
    if (!ValidItem(collection, item)) return nullptr;
    return LoadModel(L"dhw_kol_s.QELM", ItemName(L"kol_%ls_S_%i", collection, item).c_str(), 11);
}

qelgame::CTriangleObject3D* CreateCollectionItemTModel(int collection, int item)
{
    if (!ValidItem(collection, item)) return nullptr;
    return LoadTModel(L"dhw_kol_s.QELT", ItemName(L"T_kol_%ls_S_%i", collection, item).c_str(), 11);
}

qelgame::CStaticObject3D* CreateCollectionShelfModel(int collection, int item)
{
    if (!ValidItem(collection, item)) return nullptr;
    return LoadModel(L"dhw_kol_m.QELM", ItemName(L"kol_%ls_M_%i", collection, item).c_str(), 11);
}

qelgame::CStaticObject3D* CreateCollectionShelfModelGrey(int collection, int item)
{
    if (!ValidItem(collection, item)) return nullptr;
    // The grey variant lies in the same file under a longer name: collection 2, item 2 is
    // "kol_Vamp_M_3__g".
    return LoadModel(L"dhw_kol_m.QELM", ItemName(L"kol_%ls_M_%i__g", collection, item).c_str(), 11);
}

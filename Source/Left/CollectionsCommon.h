#pragma once
// The ten collections of five items. Items drop from killed zombies on later
// levels, lie on the field as products and become the player's when picked
// up; the hub's collections room shows them on shelves.
//
// Collection c item i sits at c x 5 + i of both flag tables. Collection c is
// open from level number 7 + 6c on (0-based): collection 0 from 7, 1 from 13,
// ..., 9 from 61.
#include "qelcore/QelMath.h"

#include <string>

namespace qelgame { class CStaticObject3D; class CTriangleObject3D; }
class CBaseLevel;

constexpr int kCollectionCount = 10;
constexpr int kCollectionItemCount = 5;

extern std::wstring g_CollectionNames[kCollectionCount];
// 1 = collected (kept in the profile).
extern unsigned char g_CollectionItems[kCollectionCount * kCollectionItemCount];
// 1 = lies on the field now (not saved).
extern unsigned char g_CollectionOnField[kCollectionCount * kCollectionItemCount];

// Names set, both tables cleared, then the collected flags from the profile.
void InitCollections();
void LoadCollectionsFromProfile();
void SaveCollectionsToProfile();

bool IsCollectionComplete(int collection);
// An open collection of that level still has an item neither collected nor on the field.
bool HasMissingCollectionItem(int levelNumber);
// Picks the item a zombie drops on that level: the older open collections
// are completed first, the newest open one gives items only when they have
// none left. With nothing to choose it logs and leaves the outputs as they are.
void ChooseCollectionDrop(int levelNumber, int* collection, int* item);
// With the given chance the level makes a collection item at the position.
void DropCollectionItem(CBaseLevel* level, qelmath::Vec3<float> position, float chance);

// The item's models (collection 0..9, item 0..4); null with a log line when
// they cannot be loaded.
qelgame::CStaticObject3D* CreateCollectionItemModel(int collection, int item);
qelgame::CTriangleObject3D* CreateCollectionItemTModel(int collection, int item);
qelgame::CStaticObject3D* CreateCollectionShelfModel(int collection, int item);
qelgame::CStaticObject3D* CreateCollectionShelfModelGrey(int collection, int item);

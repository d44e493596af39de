/*
 * Reads a level's XML file and keeps its goals, times, wave zombie kinds and contracts, passing
 * the map what it shows or requires for the level whenever g_NewMap exists. Load comes first:
 * CreateWaveZombies builds its zombies from the kinds and the index that Load stored. Those
 * zombies belong to the CLevelInfo, and FreeWaveZombies deletes them, at the latest in the
 * destructor. Load appends to its lists without emptying them, so one object describes one level.
 */
#include "Levels/LevelInfo.h"

#include "Interface/NewMap.h"
#include "Left/Contracts.h"
#include "Left/Win.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Well.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "Utils.h"
#include "qelcore/QelString.h"

#include <algorithm>
#include <cctype>

namespace {

// The attribute of the level's "Win" element that asks for goal key i.
std::string GoalAttribute(int i)
{
    // Keys 1 to 5 are the creatures. Their attribute is the word with a capital and "cr" in front,
    // so abc becomes crAbc; other keys are used unchanged.
    std::string word = qelcore::WideToUtf8(g_GoalKeys[i]);
    if (i >= 1 && i <= 5) {
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        word = "cr" + word;
    }
    return word;
}

// On success root points into doc, so doc must outlive it. The tag name is compared without regard
// to case.
bool HasRoot(TiXmlDocument& doc, const std::wstring& path, TiXmlElement** root)
{
    if (!qelxml::LoadDocument(doc, path)) return false;
    *root = doc.RootElement();
    return *root && qelcore::EqualNoCase((*root)->ValueStr(), "Level");
}

} // namespace

CLevelInfo::~CLevelInfo() { FreeWaveZombies(); }

bool CLevelInfo::Load(const wchar_t* fileName, int index)
{
    // Cleared before anything can fail, so a failed load does not leave the flag set.
    mIsMinigame = false;
    const std::wstring path = std::wstring(L"Data\\Levels\\") + (fileName ? fileName : L"");
    mIndex = index;

    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, path)) {
        LOG_ERROR(L"CLevelInfo::Load failed load %ls!", path.c_str());
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Level")) {
        LOG_ERROR(L"CBaseLevel can't find Level tag!");
        return false;
    }

    // A minigame has a second file with its own time and stars. If that file can't be used, the
    // level loads on as an ordinary one and Load can still succeed.
    if (qelxml::ReadText(root, "Minigame", mMinigameName)) {
        mIsMinigame = true;
        const std::wstring gamePath = L"Data\\Levels\\SpecialLevels\\" + mMinigameName + L".xml";
        TiXmlDocument game;
        TiXmlElement* gameRoot = nullptr;
        if (!HasRoot(game, gamePath, &gameRoot)) {
            LOG_ERROR(L"CLevelInfo::Load failed minigame %ls!", gamePath.c_str());
            mIsMinigame = false;
        } else {
            mMinigameStars = 0;
            mMinigameTime = 0;
            qelxml::ReadInt(gameRoot, "TimeForLevel", mMinigameTime, 0, qelxml::kNoLimit);
            qelxml::ReadInt(gameRoot, "StarsForLevel", mMinigameStars, 0, qelxml::kNoLimit);
        }
    }

    if (TiXmlElement* win = FirstChildElementUpper(root, "Win")) {
        qelxml::ReadInt(win, "GoldT", mGoldTime, 0, qelxml::kNoLimit);
        qelxml::ReadInt(win, "SilverT", mSilverTime, 0, qelxml::kNoLimit);
        // The silver time goes before the gold one.
        if (g_NewMap) g_NewMap->SetCellData(mIndex, mSilverTime, mGoldTime);

        // Goals in key order (money, creatures, products), whatever the
        // order in the file; at most four, each with a positive count.
        for (int i = 0; i < kGoalKeyCount && static_cast<int>(mGoalLabels.size()) < kMaxGoals; ++i) {
            const TiXmlAttribute* attr = FindUpper(win, GoalAttribute(i).c_str());
            if (!attr) continue;
            // The slot is the number of goals accepted so far. A goal with a zero count adds no
            // label, so the next goal gets the same slot and overwrites its text.
            const int slot = static_cast<int>(mGoalLabels.size());
            const std::wstring word = g_GoalKeys[i];
            int kind = -1; // the money goal has no kind
            std::wstring text, label;
            if (i == 0) {
                text = L"t_money";
                label = L"t_gather_money";
            } else if (i <= 5) {
                kind = CreatureKindByName(word);
                text = L"t_cr_" + word;
            } else {
                kind = ProductKindByName(word);
                text = L"t_" + word;
                label = L"t_gather_" + word;
            }
            mGoalTexts[slot] = text;
            int count = 0;
            qelxml::ReadInt(win, attr, count, 0, qelxml::kNoLimit); // 0: no goal
            if (count <= 0) continue;
            // The count is the goal's amount on the map's level panel (an entry without one is unused).
            if (g_NewMap) g_NewMap->SetCellGoal(mIndex, slot, kind, count, count, g_GoalIcons[i], text.c_str());
            // Creature goals push an empty label. The push is still needed, because the length of
            // this list is both the next slot and the goal limit.
            mGoalLabels.push_back(label);
        }
    }

    if (TiXmlElement* buildings = FirstChildElementUpper(root, "Buildings")) {
        for (TiXmlElement* b = IterateChildrenElementUpper(buildings, "Building", nullptr); b;
             b = IterateChildrenElementUpper(buildings, "Building", b)) {
            std::wstring type;
            if (!qelxml::ReadText(b, "Type", type)) {
                LOG_WARNING(L"no Type tag in level building");
                continue;
            }
            // Only the map uses the building entries; nothing about them is kept here.
            const int kind = BuildingKindByName(type);
            int maxLevel = 0;
            // A shop item has three levels above none.
            if (qelxml::ReadInt(b, "maxUpLevel", maxLevel, 0, 3) && g_NewMap)
                g_NewMap->SetLevelRequirement(mIndex, kind, maxLevel);
        }
    }

    int bonuses = 0;
    // The stored bonus level changes only when the element was read successfully.
    if (qelxml::ReadInt(root, "BonusesLevel", bonuses, 0, 3)) {
        mBonusesLevel = bonuses;
        if (g_NewMap) g_NewMap->SetBonusRequirement(mIndex, mBonusesLevel);
    }

    if (TiXmlElement* wells = FirstChildElementUpper(root, "Wells")) {
        for (TiXmlElement* w = IterateChildrenElementUpper(wells, "Well", nullptr); w;
             w = IterateChildrenElementUpper(wells, "Well", w)) {
            std::wstring type;
            if (!qelxml::ReadText(w, "Type", type)) {
                LOG_WARNING(L"no well type");
                continue;
            }
            const int kind = WellKindByName(type);
            // Only these two kinds put a requirement on the map; other known wells pass without
            // effect.
            if (kind == eNoWell)
                LOG_WARNING(L"wrong well type");
            else if (kind == eGribnik && g_NewMap)
                g_NewMap->SetMushroomRequirement(mIndex);
            else if (kind == eBoloto && g_NewMap)
                g_NewMap->SetSwampRequirement(mIndex);
        }
    }

    if (TiXmlElement* waves = FirstChildElementUpper(root, "ZombieWaves")) {
        for (TiXmlElement* w = IterateChildrenElementUpper(waves, "Wave", nullptr); w;
             w = IterateChildrenElementUpper(waves, "Wave", w)) {
            // Only the presence of the attribute matters, not its value. Dohl1 to Dohl6 become
            // variants 0 to 5, and one wave may add several kinds. Repeats in later waves are
            // kept.
            for (int i = 1; i <= 6; ++i)
                if (FindUpper(w, ("Dohl" + std::to_string(i)).c_str())) mWaveKinds.push_back({eZombieDohl, i - 1});
            if (FindUpper(w, "Let")) mWaveKinds.push_back({eZombieLet, -1});
            if (FindUpper(w, "Zdorov")) mWaveKinds.push_back({eZombieZdorov, -1});
        }
    }

    if (TiXmlElement* ware = FirstChildElementUpper(root, "Ware")) {
        if (TiXmlElement* contracts = FirstChildElementUpper(ware, "Contracts")) {
            for (TiXmlElement* c = IterateChildrenElementUpper(contracts, "Contract", nullptr); c;
                 c = IterateChildrenElementUpper(contracts, "Contract", c)) {
                std::wstring name;
                if (!qelxml::ReadText(c, "Name", name)) {
                    LOG_WARNING(L"no Name tag in level contracts!");
                    continue;
                }
                // A contract the catalogue does not know is logged there and left out.
                SContract* contract = FindContract(name);
                if (!contract) continue;
                // The entry comes from the catalogue and is changed in place, so values left by an
                // earlier level are reset before this level's start time is read.
                contract->startTime = 0.0f;
                qelxml::ReadFloat(c, "Start", contract->startTime, 0.0f, qelxml::kNoLimitF);
                contract->shown = 0;
                mContracts.push_back(contract);
            }
        }
    }
    return true;
}

// Makes zombies for each stored entry, repeats included, and fully initialises them with load
// parameter 11. They are not placed on a field. The result is true in each case.
bool CLevelInfo::CreateWaveZombies()
{
    for (const SWaveZombieKind& w : mWaveKinds) {
        switch (w.kind) {
        case eZombieZdorov: {
            CZombie* z = new CZombieBig();
            z->Init(11);
            mWaveZombies.push_back(z);
            break;
        }
        case eZombieLet: {
            CZombie* z = new CZombieFly();
            z->Init(11);
            mWaveZombies.push_back(z);
            break;
        }
        case eZombieDohl: {
            // The dohls of a level share the level's own variant, whatever
            // variant the wave names.
            const int v = (mIndex * 6 / 76) % 6;
            CZombieDohl* z = new CZombieDohl();
            z->InitVariant(11, v);
            mWaveZombies.push_back(z);
            // Above variant 0 a second dohl with the next variant is made, so index 13 yields
            // variants 1 and 2.
            if (v > 0) {
                CZombieDohl* second = new CZombieDohl();
                second->InitVariant(11, v + 1);
                mWaveZombies.push_back(second);
            }
            break;
        }
        default: break;
        }
    }
    return true;
}

// Emptying the list makes a second call, such as the destructor's, do nothing. Pointers taken from
// the list are dead afterwards.
void CLevelInfo::FreeWaveZombies()
{
    for (CZombie*& z : mWaveZombies) {
        delete z;
        z = nullptr;
    }
    mWaveZombies.clear();
}

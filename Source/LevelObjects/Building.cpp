#include "LevelObjects/Building.h"

#include "EngineGlobals.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <cstdio>
#include <cwchar>

std::map<int, std::wstring> g_BuildingNames;

bool InitBuildings()
{
    static const wchar_t* const kWords[12] = {L"",       L"morda", L"bomby", L"gaz",    L"katapulty", L"sok",
                                              L"bombox", L"tkamen", L"golem", L"golems", L"rope",      L"web"};
    g_BuildingNames.clear();
    for (int kind = 1; kind <= 11; ++kind) g_BuildingNames[kind] = kWords[kind];
    return false;
}

int BuildingKindByName(const std::wstring& word)
{
    for (const auto& [kind, name] : g_BuildingNames)
        if (name == word) return kind;
    return 0;
}

qelgame::CStaticObject3D* LoadBUnderlayer(const wchar_t* backModelFile, int place, bool built, unsigned flags)
{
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
    std::swprintf(name, 32, L"dirka_%i_%.2d", 1 + GameRand() % variants, number);
    return LoadModel(backModelFile, name, flags);
}

void StopAllBuildingSounds()
{
    if (!g_SoundSystem) return;
    for (const auto& [kind, name] : g_BuildingNames) g_SoundSystem->Stop(name.c_str(), 0.3f);
}

bool CBuilding::Init(int place, int, TiXmlElement*)
{
    if (mKind == 0) {
        LOG_ERROR(L"Building of type none!");
        return false;
    }
    mPlace = place;
    if (mLevel) mLevel->AddFieldObject(this);
    return true;
}

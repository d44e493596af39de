#pragma once
// Production buildings. Stand-in: the kind table (the level records name
// buildings by word), the ground under the six building places, and a
// building that stands on its place, joins the field list when initialised
// and keeps what the level tells it (built or waiting, money, stock). The
// building table, production, upgrades and drawing come with the buildings.
#include "Levels/FieldObject.h"

#include <map>
#include <string>

class CBaseLevel;
class TiXmlElement;
namespace qelgame { class CStaticObject3D; }

// Kind 1..11 -> word ("morda", "bomby", ...); made by InitBuildings.
extern std::map<int, std::wstring> g_BuildingNames;

// Fills the kind words. The building table is not read yet; the caller
// ignores the result.
bool InitBuildings();
// The kind whose word equals the text exactly (case matters); 0 when none.
int BuildingKindByName(const std::wstring& word);
// The ground model under building place 0..5 from the scene's model file:
// "pod_%.2d" when the place holds a building, else a hole "dirka_%i_%.2d"
// of a random variant. Null (logged) when the model is missing.
qelgame::CStaticObject3D* LoadBUnderlayer(const wchar_t* backModelFile, int place, bool built, unsigned flags);
// Stops the working sound of every building kind.
void StopAllBuildingSounds();

class CBuilding : public ILoad, public IFieldRenderable {
public:
    CBuilding() = default;
    ~CBuilding() override = default;
    CBuilding(const CBuilding&) = delete;
    CBuilding& operator=(const CBuilding&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    void Render() override { DoRender(); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = mPosition;
        return out;
    }
    // The level updates buildings itself (DoUpdate).
    void Update(float, qelgame::CMouseCursor*) override {}

    virtual void OnMoneyChanged(int money) { mMoney = money; }
    virtual void OnStockChanged(int kind, int count) { mStock[kind] = count; }
    virtual void DoUpdate(float dt, qelgame::CMouseCursor*) { mUpdatedTime += dt; }
    virtual void DoRender() {}
    virtual void EndProduction() { ++mEndProductions; }
    virtual void UpdateIcons() {}
    virtual bool IsBuilt() const { return mBuildState != 0; }
    virtual void Deactivate() { mBuildState = 0; }
    virtual void Activate() { mBuildState = 2; }
    // Takes the place and joins the level's field list; false for kind 0.
    virtual bool Init(int place, int loadParam, TiXmlElement* element);
    virtual bool ReInit() { return true; }

    int mKind = 0;
    int mPlace = -1;
    int mBuildState = 0;
    int mMoney = 0;
    int mEndProductions = 0;
    float mUpdatedTime = 0.0f;
    std::map<int, int> mStock;
    CBaseLevel* mLevel = nullptr;
    qelmath::Vec3<float> mPosition{};
};

#pragma once
// Field icons and the goods icons that fly from the warehouse to a building
// when it takes goods out of stock. A building fills a flight with up to
// eight icons (Reset, Add once per unit, Start), updates the strip in its
// frame and draws it while the level draws; several flights may be in the
// air at once, each lasting one second.
#include "Levels/FieldObject.h"
#include "LevelObjects/Product.h"
#include "qelgame/Models.h"

#include <vector>

// The field-object side of a model kept apart from the engine side: the two
// interfaces name Render and Update with different results, so the field
// operations are forwarded from this base to the model's own.
template <typename TModel>
struct CFieldForward : IFieldRenderable {
    void Render() override { static_cast<TModel*>(this)->RenderModel(); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = static_cast<TModel*>(this)->GetPosition3D();
        return out;
    }
    void Update(float dt, qelgame::CMouseCursor* cursor) override { static_cast<TModel*>(this)->UpdateModel(dt, cursor); }

protected:
    ~CFieldForward() = default;
};

// A static model that also stands on the field; deleted as an engine object.
class CStaticRenderable : public qelgame::CStaticObject3D, public CFieldForward<CStaticRenderable> {
public:
    explicit CStaticRenderable(qelgame::CGameCore* core = nullptr) : qelgame::CStaticObject3D(core) {}
    void RenderModel() { qelgame::CStaticObject3D::Render(); }
    void UpdateModel(float dt, qelgame::CMouseCursor* cursor) { qelgame::CStaticObject3D::Update(dt, cursor); }
};

// Null (logged) when the model cannot be loaded.
CStaticRenderable* CreateStaticRenderable(const wchar_t* file, const wchar_t* objectName, unsigned flags);

struct SIconFlight {
    static constexpr int kMaxIcons = 8;
    float progress = 0.0f;
    CStaticRenderable* icons[kMaxIcons] = {}; // not owned; the same icon may stand several times
    int count = 0;
};

class CIconStrip {
public:
    CIconStrip() = default;

    void Reset();
    // One more icon of the kind for the next flight (at most eight).
    void Add(int kind);
    // Sends the flight filled so far.
    void Start();
    void Update(float dt);
    void Render();

    CStaticRenderable* mIcons[kProductOrderCount] = {}; // by position in g_ProductOrder; owned by the building
    std::vector<SIconFlight> mFlights;                 // oldest first
    SIconFlight mPending;
    int mPendingCount = 0;
    float mSpeed = 1.0f;
    qelmath::Vec3<float> mStart = g_WarePoint;
    qelmath::Vec3<float> mEnd{};
};

// One icon per kind of g_ProductOrder from "dhw_pole_ico_01.QELM"; an icon
// that fails stays null. True.
bool CreateFieldIcons(CIconStrip* strip, int loadParam);

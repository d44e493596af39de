#pragma once
// The warehouse window: the dialog in which the player sells goods.
//
// It lists the stocked kinds of the level's warehouse (in the goods order,
// lines 0 up to 23) and the level's stored vampires of the three growing
// kinds (lines 24 to 26) with a count and a unit price. "BOne" moves one
// unit, "BAll" as many as fit, into the transport slots (two, three or four
// by the vehicle level, each holding 10 weight units); a click on a slot
// gives its units back. The window shows the money the load brings and the
// first two active contracts, checked off as their goods are loaded. OK
// takes the goods out of the warehouse, sells the vampires and sends the
// transport, which pays on its return; Cancel puts everything back. While
// the window is open the level is paused.
//
// The form, the 29 line forms, the icons and the line points are shared by
// every level (LoadStatic / ReleaseStatic at the campaign's load and
// release; the forms are made by the first Init).
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <vector>

class CWare;
class CContainer;
struct SContract;
class CBaseLevel;
class TiXmlElement;
namespace qelgame { class CMouseCursor; class CGUIBaseObject; class CStaticObject3D; class CTriangleObject3D; }

// One line of the list or one transport slot.
struct SWareEntry {
    int kind = 0;          // product kind, 0 for none
    int creatureKind = 6;  // vampire kind, 6 for none
    int count = 0;
    float progress = 1.0f; // 1: at rest (slots only)
    bool loading = false;  // the running animation brings units in (false: the slot is emptying)
    bool topUp = false;    // the slot already held units of the same kind when the load began

    bool IsEmpty() const { return kind == 0 && creatureKind == 6; }
};

constexpr int kWareMenuLines = 29;
constexpr int kWareMenuSlots = 4;
constexpr int kWareMenuFirstVampireLine = 24;
constexpr int kWareSlotRoom = 10; // weight units of one slot
extern const int g_TransportSlotCounts[3];

extern CContainer* g_WareMenuForm;
extern CContainer* g_WareMenuLineForms[kWareMenuLines];
extern qelgame::CGUIBaseObject* g_WareMenuProfitLabel;
extern qelgame::CGUIBaseObject* g_WareMenuMoneyLabel;
extern qelmath::Vec3<float> g_WareMenuLinePoints[kWareMenuLines];

class CWareMenu {
public:
    using Vec3 = qelmath::Vec3<float>;

    CWareMenu();
    virtual ~CWareMenu();
    CWareMenu(const CWareMenu&) = delete;
    CWareMenu& operator=(const CWareMenu&) = delete;

    // Icons and line points shared by every window; false when an icon failed.
    static bool LoadStatic();
    static void ReleaseStatic();
    static bool ReInitStatic();
    // The kind's warehouse icon, null for a kind without one.
    static qelgame::CStaticObject3D* GetProductIcon(int kind);
    // Null for kinds other than 0, 1, 2.
    static qelgame::CStaticObject3D* GetCreatureIcon(int creatureKind);

    // Moves units of a line into the slots; amount -1: as many as fit.
    virtual bool LoadLine(int kind, int creatureKind, int amount);
    // Gives a slot's units back to its line (the slot empties at the end of its animation).
    virtual void UnloadSlot(int kind, int creatureKind, int slot);
    virtual void ClearTransport();
    virtual void RefreshLines(bool rebuild);
    // The load's money: units times prices, plus the rewards of ready contracts.
    virtual int GetProfit();
    virtual void RenderSlot(int slot, float fill);
    virtual void UpgradeTransport();
    // The "Ware" element of the level file, or null.
    virtual void LoadFromLevel(TiXmlElement* element);
    virtual bool IsOpen() const { return mState != 0; }
    virtual void Open();
    virtual void Close(bool apply);
    virtual void Render();
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void UpdateContracts();
    virtual bool Init(const wchar_t* type, int loadParam);
    virtual int Load(int loadParam);
    virtual int UnLoad(int loadParam);
    virtual bool ReInit();
    virtual void Release();
    virtual void Reset();

    // One of the slots in use is empty, or holds this content with room for a unit.
    bool CanLoad(int kind, int creatureKind) const;
    void ShowHints(float dt, qelgame::CMouseCursor* cursor);

    // The weight of one unit; a weight of 0 counts as 1.
    int UnitWeight(int kind, int creatureKind) const;
    // Units that still fit into the slot for that content.
    int Room(int slot, int kind, int creatureKind) const;
    int SlotsInUse() const;
    // The line of that content, -1 when none.
    int FindLine(int kind, int creatureKind) const;

    CMemControlKt mMemControl;
    int mTransportLevel = 0;
    qelgame::CGUIBaseObject* mTransportPics[3] = {};
    qelgame::CGUIBaseObject* mOkButton = nullptr;
    qelgame::CGUIBaseObject* mCancelButton = nullptr;
    Vec3 mSlotPoints[kWareMenuSlots][3] = {};
    qelgame::CStaticObject3D* mFillBoxes[5] = {};
    float mSlotFill[kWareMenuSlots] = {};
    qelgame::CStaticObject3D* mBoxModel = nullptr;
    qelgame::CTriangleObject3D* mSlotTModels[kWareMenuSlots][3] = {};
    qelgame::CGUIBaseObject* mLineCountLabels[kWareMenuLines] = {};
    qelgame::CGUIBaseObject* mLinePriceLabels[kWareMenuLines] = {};
    qelgame::CGUIBaseObject* mLineOneButtons[kWareMenuLines] = {};
    qelgame::CGUIBaseObject* mLineAllButtons[kWareMenuLines] = {};
    float mAlpha = 0.0f;
    int mLineCount = 0;
    SWareEntry mLines[kWareMenuLines];
    SWareEntry mSlots[kWareMenuSlots];
    CWare* mWare = nullptr;
    int mState = 0; // 0 closed, 1 opening, 2 open, 3 closing
    CBaseLevel* mLevel = nullptr;
    std::vector<SContract*> mContracts; // the level's contracts in file order (not owned)

private:
    void SetWindowAlpha(float alpha);
    qelgame::CStaticObject3D* EntryIcon(const SWareEntry& e) const;
    int UnitPrice(const SWareEntry& e) const;
    void ShowEntryHint(const SWareEntry& e, const Vec3& point) const;
};

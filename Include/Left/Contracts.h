#pragma once
// The contract catalogue and the two contract forms.
//
// A contract is an order for up to five kinds of goods that pays a reward
// when the player loads all of them onto the transport. The catalogue is read
// once from "Data\Logic\Contracts.xml" (LoadContracts, at the campaign's
// load) and freed at its release (FreeContracts); a level names the contracts
// it offers (the warehouse window reads that part of the level file).
//
// The two contract forms ("Data\Interface\ContractForm.xml") are small
// scrolls that unroll; they show a contract's goods slots with icons, counts
// and check marks, its reward and a done tick. The warehouse, its window and
// the cabinet place, fill, fade and draw them through the calls below.
#include "qelcore/QelMath.h"

#include <map>
#include <string>

class CContainer;
namespace qelgame { class CStaticObject3D; class CGUIBaseObject; }

struct SContract {
    std::wstring name;
    std::map<int, int> goods; // product kind -> count required (at most five are shown)
    int reward = 0;
    float startTime = 0.0f;   // level seconds after which the contract is active
    unsigned char shown = 0;
    unsigned char ready = 0;
    int formIndex = -1;       // the contract form (0 or 1) showing it, -1 when none
};

// A contract form.
struct contractWare {
    using Vec3 = qelmath::Vec3<float>;
    static constexpr int kSlots = 5;

    virtual ~contractWare() = default;
    // Unrolls a little more: the open progress grows by dt up to 1.
    virtual void Update(float dt);

    // Unrolls the form for a progress 0..1.
    void SetOpen(float a);
    // The contract's reward and its first five goods, in kind order; the
    // other slots emptied; the done tick hidden. clearChecks hides the
    // checks of the filled slots too.
    void Fill(const SContract* contract, bool clearChecks);
    void SetReward(int money);
    void SetSlot(qelgame::CStaticObject3D* icon, int slot, float x, float y, float z);
    // A negative count shows an empty text.
    void SetSlotCount(int slot, int count);
    void SetSlotCheck(int slot, bool flag);
    bool IsSlotChecked(int slot) const;
    void SetDone(bool flag);

    CContainer* form = nullptr;
    Vec3 backPos{};
    Vec3 homePos{};
    qelgame::CStaticObject3D* up = nullptr;
    qelgame::CStaticObject3D* upAlpha = nullptr;
    qelgame::CStaticObject3D* down = nullptr;
    qelgame::CStaticObject3D* downAlpha = nullptr;
    qelgame::CStaticObject3D* coin = nullptr;
    Vec3 slotOffsets[kSlots] = {};
    qelgame::CGUIBaseObject* checks[kSlots] = {};
    qelgame::CGUIBaseObject* doneCheck = nullptr;
    qelgame::CStaticObject3D* icons[kSlots] = {}; // shared warehouse icons, not owned
    qelgame::CGUIBaseObject* counts[kSlots] = {};
    qelgame::CGUIBaseObject* price = nullptr;
    float open = 0.0f;
    float alpha = 1.0f;
    float downDistance = 0.0f;
    float upDistance = 0.0f;
};

// Name -> contract (owned).
extern std::map<std::wstring, SContract*> g_Contracts;
extern contractWare g_ContractWare[2];
// Where the warehouse window puts its two forms, and where a slot's icon
// stands relative to a form's back.
extern qelmath::Vec3<float> g_ContractAnchors[2];
extern qelmath::Vec3<float> g_ContractIconOffsets[contractWare::kSlots];

// Reads the catalogue and loads both forms; false on a failed file, root or form.
// A second call first frees what the first one made.
bool LoadContracts();
// Loads the two forms (LoadContracts calls it).
bool LoadContractForms();
// The catalogue entry, or null after logging "no contract %s".
SContract* FindContract(const std::wstring& name);
// Deletes both forms' containers and every entry, and empties the catalogue.
void FreeContracts();

void SetContractFormAlpha(int k, float alpha);
// The form goes to its home position + offset.
void SetContractFormPosition(int k, const qelmath::Vec3<float>& offset);
// 1: form 0 between the two anchors; 2: each form at its anchor (+ (x, y, z)).
void setupContractsPoss(int num, float x, float y, float z);
void RenderContractForm(int k);

/*
 * Reads the contract catalogue from XML and runs the two forms that show contracts. LoadContracts
 * fills g_Contracts, which owns its records, and then has LoadContractForms create both forms and
 * measure their layout. A form is filled with a contract's goods, counts and reward by Fill,
 * placed by SetContractFormPosition or setupContractsPoss, slid open by Update and drawn by
 * RenderContractForm, which puts the product icons between two groups of the form's children.
 * FreeContracts deletes forms and records together, so a pointer from FindContract holds only
 * until then.
 */
#include "Left/Contracts.h"

#include "Container.h"
#include "EngineGlobals.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/WareMenu.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cwchar>

std::map<std::wstring, SContract*> g_Contracts;
contractWare g_ContractWare[2];
qelmath::Vec3<float> g_ContractAnchors[2] = {};
qelmath::Vec3<float> g_ContractIconOffsets[contractWare::kSlots] = {};

namespace {

const wchar_t* const kMenuPicks = L"dhw_sklad_menu_01.QELT";

// An index outside the slots lands on the nearest end slot, so -1 is taken as 0 and the setters
// below cannot write past their arrays.
int ClampSlot(int slot) { return std::clamp(slot, 0, contractWare::kSlots - 1); }

void SetNumberText(qelgame::CGUIBaseObject* label, const wchar_t* format, int value)
{
    if (!label) return;
    wchar_t text[32];
    std::swprintf(text, 32, format, value);
    label->SetText(text);
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c < 128 ? c : '?');
    return out;
}

// Both texts must end together: "Contracts" equals "CONTRACTS", but "CONTRACT" does not, because
// the last test compares the terminator with 'S'. The casts keep negative char values away from
// toupper, which is undefined for them.
bool SameUpper(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

} // namespace

// --- the form -----------------------------------------------------------------

void contractWare::Update(float dt)
{
    open = std::min(open + dt, 1.0f);
    SetOpen(open);
}

// Places the parts for an opening degree a between 0 and 1. With Back at z 100 and Up loaded at z
// 140, upDistance is -40, so Up stands at 140 for a = 0, at 120 for 0.5 and level with Back at 100
// for 1. The positions are built from backPos, so that must be current before the call.
void contractWare::SetOpen(float a)
{
    const Vec3 b = backPos;
    const float u = upDistance;
    const float d = downDistance;
    if (upAlpha) upAlpha->SetPosition3D(b.x, b.y + 100.0f, b.z - (1.0f - a) * u);
    if (up) up->SetPosition3D(b.x, b.y, b.z - (1.0f - a) * u);
    if (coin) coin->SetPosition3D(b.x, b.y, b.z - (1.0f - a) * u);
    if (price) price->SetPosition3D(b.x - 40.0f, b.y, b.z + a * u + 10.0f);
    if (downAlpha) downAlpha->SetPosition3D(b.x, b.y + 200.0f, b.z - (1.0f - a) * d);
    if (down) down->SetPosition3D(b.x, b.y + 150.0f, b.z - (1.0f - a) * d);
    // Labels 0 and 4 wait for half of the way and labels 1 and 3 for a fifth of it; label 2 is not
    // switched here.
    if (counts[0]) counts[0]->SetVisible(a >= 0.5f);
    if (counts[4]) counts[4]->SetVisible(a >= 0.5f);
    if (counts[1]) counts[1]->SetVisible(a >= 0.2f);
    if (counts[3]) counts[3]->SetVisible(a >= 0.2f);
}

// Goods take the slots in the order of the contract's map, and those beyond kSlots are not shown.
// Pass clearChecks as false to refresh a form without losing the ticks of its filled slots; slots
// left empty lose theirs in either case. A null contract empties every slot but leaves the reward
// text as it was.
void contractWare::Fill(const SContract* contract, bool clearChecks)
{
    int slot = 0;
    if (contract) {
        SetReward(contract->reward);
        for (const auto& [kind, count] : contract->goods) {
            if (slot >= kSlots) break;
            SetSlotCount(slot, count);
            SetSlot(CWareMenu::GetProductIcon(kind), slot, 0.0f, 0.0f, -5.0f);
            if (clearChecks) SetSlotCheck(slot, false);
            ++slot;
        }
    }
    for (; slot < kSlots; ++slot) {
        SetSlotCount(slot, -1);
        SetSlot(nullptr, slot, 0.0f, 0.0f, 0.0f);
        SetSlotCheck(slot, false);
    }
    SetDone(false);
}

void contractWare::SetReward(int money) { SetNumberText(price, L"+%i", money); }

void contractWare::SetSlot(qelgame::CStaticObject3D* icon, int slot, float x, float y, float z)
{
    slot = ClampSlot(slot);
    icons[slot] = icon;
    slotOffsets[slot] = {x, y, z};
}

void contractWare::SetSlotCount(int slot, int count)
{
    qelgame::CGUIBaseObject* label = counts[ClampSlot(slot)];
    if (!label) return;
    // A negative count means an empty label; Fill passes -1 for unused slots, while 0 is printed
    // as a number.
    if (count < 0) label->SetText(L"");
    else SetNumberText(label, L"%i", count);
}

void contractWare::SetSlotCheck(int slot, bool flag)
{
    if (qelgame::CGUIBaseObject* check = checks[ClampSlot(slot)]) check->SetVisible(flag);
}

// The tick's visibility is the only record of a checked slot, so a form without that child reports
// false.
bool contractWare::IsSlotChecked(int slot) const
{
    const qelgame::CGUIBaseObject* check = checks[ClampSlot(slot)];
    return check && check->GetVisible();
}

void contractWare::SetDone(bool flag)
{
    if (doneCheck) doneCheck->SetVisible(flag);
}

// --- the catalogue ------------------------------------------------------------

bool LoadContracts()
{
    // A second load starts from an empty catalogue and fresh forms.
    FreeContracts();
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, L"Data\\Logic\\Contracts.xml")) {
        LOG_ERROR(L"Contracts.xml load failed!");
        return false;
    }
    TiXmlElement* root = doc.RootElement();
    // On this path and the one above the catalogue stays empty and no forms are made.
    if (!root || !SameUpper(root->Value(), "CONTRACTS")) return false;
    for (TiXmlElement* e = IterateChildrenElementUpper(root, "Contract", nullptr); e;
         e = IterateChildrenElementUpper(root, "Contract", e)) {
        std::wstring name;
        if (!qelxml::ReadText(e, "Name", name)) {
            LOG_WARNING(L"no Name tag in contracts!");
            continue;
        }
        auto* contract = new SContract();
        contract->name = name;
        if (TiXmlElement* reward = FirstChildElementUpper(e, "Reward")) qelxml::ReadInt(reward, "Money", contract->reward, 0, qelxml::kNoLimit);
        if (TiXmlElement* goods = FirstChildElementUpper(e, "Goods")) {
            // Goods are looked up by the name of each known product, so an entry with any other
            // name is passed over without a message.
            for (int kind : g_ProductOrder) {
                int count = 0;
                if (qelxml::ReadInt(goods, Narrow(ProductName(kind)).c_str(), count, 0, qelxml::kNoLimit))
                    contract->goods[kind] = count;
            }
        }
        // The first contract of a name wins. The later one is not in the map yet, so it has to be
        // deleted here.
        if (g_Contracts.count(contract->name)) {
            LOG_WARNING(L"duplicate contract name -%ls-", contract->name.c_str());
            delete contract;
            continue;
        }
        g_Contracts[contract->name] = contract;
    }
    return LoadContractForms();
}

// Expects the forms to be freed already, as LoadContracts does, because w.form is overwritten
// without a delete. If the second form fails to load, the first one and the catalogue stay in
// place until FreeContracts.
bool LoadContractForms()
{
    wchar_t name[64];
    for (int k = 0; k < 2; ++k) {
        contractWare& w = g_ContractWare[k];
        std::swprintf(name, 64, L"sklad_kontrakt_%.2d_T", k + 1);
        g_ContractAnchors[k] = GetPosFromT(kMenuPicks, name);
        w.form = new CContainer(g_GameCore, nullptr);
        if (w.form->Load(L"Data\\Interface\\ContractForm.xml", 11) < 0) {
            delete w.form;
            w.form = nullptr;
            LOG_ERROR(L"Ware conForm xml error");
            return false;
        }
        w.alpha = 1.0f;
        w.up = w.form->GetChildModel(L"Up");
        w.upAlpha = w.form->GetChildModel(L"UpAlpha");
        w.down = w.form->GetChildModel(L"Down");
        w.downAlpha = w.form->GetChildModel(L"DownAlpha");
        w.coin = w.form->GetChildModel(L"Coin");
        w.price = w.form->GetChild(L"LPrice");
        w.doneCheck = w.form->GetChild(L"DoneCheck");
        qelgame::CStaticObject3D* back = w.form->GetChildModel(L"Back");
        w.backPos = back ? back->GetPosition3D() : qelmath::Vec3<float>{};
        // Signed distances, taken while the parts still stand where the file put them; SetOpen
        // moves them later, so they cannot be measured again from a form in use.
        w.downDistance = w.down ? w.backPos.z - w.down->GetPosition3D().z : 0.0f;
        w.upDistance = w.up ? w.backPos.z - w.up->GetPosition3D().z : 0.0f;
        w.homePos = w.form->GetPosition3D();
        // The raised y becomes the zero point for SetContractFormPosition: a zero offset puts the
        // form 50 above its loaded y.
        w.homePos.y += 50.0f;
        for (int i = 0; i < contractWare::kSlots; ++i) {
            std::swprintf(name, 64, L"Check%i", i);
            w.checks[i] = w.form->GetChild(name);
            if (w.checks[i]) w.checks[i]->SetVisible(false);
            std::swprintf(name, 64, L"LNum%i", i);
            w.counts[i] = w.form->GetChild(name);
            if (w.counts[i]) w.counts[i]->AddPositionX3D(30.0f);
            w.icons[i] = nullptr;
            // Both forms share one set of icon offsets, measured from the Back of the first form.
            if (k == 0) {
                std::swprintf(name, 64, L"ico_kontrakt_%.2d_T", i + 1);
                const qelmath::Vec3<float> p = GetPosFromT(kMenuPicks, name);
                g_ContractIconOffsets[i] = {p.x - w.backPos.x, p.y - w.backPos.y + 50.0f, p.z - w.backPos.z};
            }
        }
    }
    return true;
}

SContract* FindContract(const std::wstring& name)
{
    // Looking up with find keeps an unknown name from adding a null entry to the catalogue.
    auto it = g_Contracts.find(name);
    if (it == g_Contracts.end() || !it->second) {
        LOG_ERROR(L"no contract %ls", name.c_str());
        return nullptr;
    }
    return it->second;
}

void FreeContracts()
{
    for (contractWare& w : g_ContractWare) {
        delete w.form;
        // The child pointers belong to the deleted form, so the whole record is reset. The icons
        // are only dropped, not deleted.
        w = contractWare{};
    }
    for (auto& entry : g_Contracts) delete entry.second;
    // No key is left behind with a freed record.
    g_Contracts.clear();
}

// --- placing and drawing the forms -----------------------------------------------

void SetContractFormAlpha(int k, float alpha)
{
    if (k < 0 || k > 1) return;
    // The value is also kept in the record because the icons are not children of the form;
    // RenderContractForm applies it to them.
    g_ContractWare[k].alpha = alpha;
    if (g_ContractWare[k].form) g_ContractWare[k].form->SetAlpha(alpha);
}

void SetContractFormPosition(int k, const qelmath::Vec3<float>& offset)
{
    if (k < 0 || k > 1) return;
    contractWare& w = g_ContractWare[k];
    if (!w.form) return;
    w.form->SetPosition3D(w.homePos.x + offset.x, w.homePos.y + offset.y, w.homePos.z + offset.z);
    // SetOpen and RenderContractForm both work from backPos, so it is read again after each move.
    if (qelgame::CStaticObject3D* back = w.form->GetChildModel(L"Back")) w.backPos = back->GetPosition3D();
}

// One contract is centred between the two anchors: with anchors at x 100 and 300 and x = 10, form
// 0 gets the offset 210. Form 1 is then neither moved nor hidden, so the caller has to draw only
// the forms it counted.
void setupContractsPoss(int num, float x, float y, float z)
{
    const qelmath::Vec3<float> d{x, y, z};
    switch (num) {
    case 0: return;
    case 1: {
        const qelmath::Vec3<float> mid = (g_ContractAnchors[0] + g_ContractAnchors[1]) * 0.5f;
        SetContractFormPosition(0, mid + d);
        return;
    }
    case 2:
        SetContractFormPosition(0, g_ContractAnchors[0] + d);
        SetContractFormPosition(1, g_ContractAnchors[1] + d);
        return;
    default: LOG_ERROR(L"setupContractsPoss got wrong num %i", num);
    }
}

void RenderContractForm(int k)
{
    if (k < 0 || k > 1) return;
    contractWare& w = g_ContractWare[k];
    if (!w.form) return;
    w.form->RenderRange(0, 13);
    if (g_RenderSystem) g_RenderSystem->SetZEnable(1);
    // After SetContractFormPosition this is the offset that was passed to it.
    const qelmath::Vec3<float> moved = w.form->GetPosition3D() - w.homePos;
    for (int i = 0; i < contractWare::kSlots; ++i) {
        qelgame::CStaticObject3D* icon = w.icons[i];
        if (!icon) continue;
        icon->SetPosition3D(g_ContractIconOffsets[i] + w.slotOffsets[i] + w.backPos + moved);
        icon->SetAlpha(w.alpha);
        icon->Render();
        // The icon comes from CWareMenu, so the fade of this form must not stay on it after the
        // draw.
        icon->SetAlpha(1.0f);
    }
    w.form->RenderRange(13, -1);
    if (g_RenderSystem) g_RenderSystem->SetZEnable(0);
}

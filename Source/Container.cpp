/*
 * Draws a form's children with a drawing mode and depth setting of their own, read from extra
 * attributes in the form's XML. LoadObjectTag appends one record per call, and RenderChild uses a
 * child's index to find its record, so records and children must stay in the same order. Rendering
 * walks a range of these records and leaves depth testing switched off afterwards.
 */
#include "Container.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <string>

CContainer::CContainer(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent) {}

int CContainer::LoadObjectTag(TiXmlElement* childElement, qelgame::CGUIBaseObject* child)
{
    // ALPHA on a child that is not a background, or an unknown value, leaves the record's default
    // mode.
    SRecord rec;
    auto* background = dynamic_cast<qelgame::CGUIBackground*>(child);
    if (const TiXmlAttribute* render = FindUpper(childElement, "Render")) {
        // The value is compared exactly: "alpha" is not "ALPHA".
        const std::string value = render->Value();
        if (value == "ALPHA") {
            if (background) {
                background->SetRenderSeting(0, L"MT_TRUNCATE_ALPHA2");
                rec.Mode = 3;
            }
        } else if (value == "OVERLAY") {
            rec.Mode = background ? 2 : 1;
        } else if (value == "NONE") {
            rec.Mode = 0;
        }
    }
    if (const TiXmlAttribute* z = FindUpper(childElement, "Z")) {
        rec.SetZ = 1;
        rec.ZEnable = IntValue(z) == 1 ? 1 : 0;
    }
    mRecords.push_back(rec);
    return 1;
}

void CContainer::RenderChild(int index)
{
    const SRecord& rec = mRecords[static_cast<size_t>(index)];
    qelcore::CRenderSystem* rs = mCore ? mCore->GetRender() : nullptr;
    // A record without "Z" changes nothing, so that child is drawn with the depth state left by
    // the one before it.
    if (rec.SetZ && rs) rs->SetZEnable(rec.ZEnable);
    qelgame::CGUIBaseObject* child = index < GetChildCount() ? GetChildAt(index) : nullptr;
    if (!child) return;
    switch (rec.Mode) {
    case 1:
    case 3:
        child->Render();
        break;
    case 2:
        if (auto* bg = dynamic_cast<qelgame::CGUIBackground*>(child)) {
            if (qelgame::CStaticObject3D* model = bg->GetModel(0)) model->RenderAsOverlay(model->GetAlpha());
        }
        break;
    default:
        break;
    }
}

long CContainer::Render() { return RenderRange(0, -1); }

long CContainer::RenderRange(int first, int last)
{
    // Children without a record are not drawn.
    int end = static_cast<int>(mRecords.size());
    // The range excludes last, and a negative last means up to the end: with 5 records, (1, 3)
    // draws 1 and 2, and (0, -1) draws 0 to 4.
    if (last >= 0 && last < end) end = last;
    if (first >= 0 && first < end) {
        if (GetVisible())
            for (int i = first; i < end; ++i) RenderChild(i);
    }
    if (mCore && mCore->GetRender()) mCore->GetRender()->SetZEnable(0);
    return 0;
}

qelgame::CStaticObject3D* CContainer::GetChildModel(const wchar_t* name)
{
    auto* bg = dynamic_cast<qelgame::CGUIBackground*>(GetChild(name));
    return bg ? bg->GetModel(0) : nullptr;
}

// Interface scale, the default font record, font creation from a record and
// the default text section.
//
// Config "Fonts/DefaultInit" element (LoadDefaultInitFont): any attribute of
// the font record - Name, ScaleX, ScaleY, IntervalX, IntervalY, Width, Height,
// Bold, MaxChar, Dynamic, Resource, ScaleRaster, RenderName,
// RenderNameShadow, RenderNameEffect; missing ones keep the built-in values.
// Config "Text/DefaultInit" element (LoadDefaultInitText): Section = the text
// section searched first by a lookup without a section.
#include "GUIInternal.h"

#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"
#include "qelgame/TextManager.h"

namespace qelgame {

namespace {

SInitInfoFont& DefaultFont()
{
    static SInitInfoFont record;
    return record;
}

std::wstring& DefaultSection()
{
    static std::wstring section;
    return section;
}

float KoefOf(const CGameCore* core)
{
    // The interface's height in pixels / 768: the area it is drawn in, which
    // a window (or a full-screen desktop) of another shape than 4:3 leaves
    // smaller than the window.
    const qelcore::CRenderSystem* rs = core ? core->GetRender() : nullptr;
    if (!rs) return 1.0f;
    const qelmath::Rect2<float> area = rs->InterfaceViewport();
    if (area.height > 0.0f) return area.height / 768.0f;
    if (rs->GetHeight() <= 0) return 1.0f;
    return static_cast<float>(rs->GetHeight()) / 768.0f;
}

} // namespace

void CalculateInterfaceKoef(CGameCore* core)
{
    if (core) core->SetInterfaceKoef(KoefOf(core));
}

float GetKH() { return KoefOf(GetActiveCore()); }

void ReadFontRecord(const TiXmlElement* e, SInitInfoFont& r)
{
    if (!e) return;
    qelxml::ReadText(e, "Name", r.Name);
    qelxml::ReadFloat(e, "ScaleX", r.ScaleX);
    qelxml::ReadFloat(e, "ScaleY", r.ScaleY);
    qelxml::ReadInt(e, "IntervalX", r.IntervalX);
    qelxml::ReadInt(e, "IntervalY", r.IntervalY);
    qelxml::ReadInt(e, "Width", r.Width);
    qelxml::ReadInt(e, "Height", r.Height);
    qelxml::ReadInt(e, "Bold", r.Bold);
    std::uint32_t maxChar = r.MaxChar;
    if (qelxml::ReadDword(e, "MaxChar", maxChar)) r.MaxChar = maxChar;
    qelxml::ReadInt(e, "Dynamic", r.Dynamic);
    qelxml::ReadInt(e, "Resource", r.Resource);
    qelxml::ReadInt(e, "ScaleRaster", r.ScaleRaster);
    qelxml::ReadText(e, "RenderName", r.RenderName);
    qelxml::ReadText(e, "RenderNameShadow", r.RenderNameShadow);
    qelxml::ReadText(e, "RenderNameEffect", r.RenderNameEffect);
}

bool CreateFontFromRecord(qelcore::CFont& font, const SInitInfoFont& r, qelcore::CRenderSystem* rs)
{
    bool created = false;
    if (rs && !r.Name.empty()) {
        created = rs->CreateFontW(font, r.Name.c_str(), r.Height, r.Bold, r.Dynamic, r.Resource, r.MaxChar) >= 0;
        if (created)
            font.SetRenderSetings(rs->GetRenderSetingID(r.RenderName.c_str()),
                                  rs->GetRenderSetingID(r.RenderNameShadow.c_str()),
                                  rs->GetRenderSetingID(r.RenderNameEffect.c_str()));
    }
    // Without a face the font still carries its name and size, so a draw can
    // be told apart in the frame journal.
    if (!created) font.Set(r.Name, r.Height, r.Bold != 0);
    font.SetScaleX(r.ScaleX);
    font.SetScaleY(r.ScaleY);
    font.SetIntervalX(r.IntervalX);
    font.SetIntervalY(r.IntervalY);
    font.SetScaleRaster(r.ScaleRaster);
    return created;
}

void LoadDefaultInitFont(TiXmlElement* element)
{
    SInitInfoFont record;
    ReadFontRecord(element, record);
    DefaultFont() = record;
}

const SInitInfoFont& GetDefInitFont() { return DefaultFont(); }

void LoadDefaultInitText(TiXmlElement* element)
{
    std::wstring section;
    qelxml::ReadText(element, "Section", section);
    DefaultSection() = section;
    if (CGameCore* core = GetActiveCore())
        if (CTextManager* tm = core->GetTextManager()) tm->SetDefaultSection(section);
}

const std::wstring& GetDefaultTextSection() { return DefaultSection(); }

} // namespace qelgame

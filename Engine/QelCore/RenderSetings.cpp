// Named render settings: the built-in ones and those of our XML files (the
// format is described in qelcore/RenderSystem.h).
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"

namespace qelcore {

namespace {

// The order fixes the IDs, since GetID returns an index: RS_FONTRENDER is 0 and
// MT_PARTICLE_OVERLAY is 4. Settings added later follow these or replace one in its place.
std::vector<SRenderSeting> BuiltIns()
{
    auto make = [](const wchar_t* name, int blend, bool depth, bool depthWrite, float alphaRef) {
        SRenderSeting s;
        s.name = name;
        s.blend = blend;
        s.depthTest = depth;
        s.depthWrite = depthWrite;
        s.alphaRef = alphaRef;
        return s;
    };
    return {
        make(L"RS_FONTRENDER", 1, false, false, 0.5f),
        make(L"MT_TRUNCATE_ALPHA2", 3, false, false, 0.5f),
        make(L"MT_TEXTURE_ALPHA_LOGO", 1, false, false, 0.5f),
        make(L"MT_PARTICLE", 1, true, false, 0.5f),
        make(L"MT_PARTICLE_OVERLAY", 2, true, false, 0.5f),
    };
}

// "opaque", "alpha", "additive", "alphatest" or a number 0..3; -1 otherwise.
int ParseBlend(const std::wstring& text)
{
    static const wchar_t* const kWords[] = {L"opaque", L"alpha", L"additive", L"alphatest"};
    for (int i = 0; i < 4; ++i)
        if (EqualNoCase(text, kWords[i])) return i;
    // Only a single digit counts: "2" gives 2, while "02" and "4" give -1.
    if (text.size() == 1 && text[0] >= L'0' && text[0] <= L'3') return text[0] - L'0';
    return -1;
}

} // namespace

CRenderSetingsManager::CRenderSetingsManager() : mSetings(BuiltIns()) {}

// A file that cannot be read leaves the list as it was. Within a readable file a bad entry costs
// only a warning, and the result is still kS_OK.
HRESULT CRenderSetingsManager::LoadSetingsFromXml(const wchar_t* file, int)
{
    if (!file || !*file) {
        QEL_LOG_ERROR(L"render settings: no file named");
        return kE_FAIL;
    }
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, file, qelfile::eFileXml) || !doc.RootElement()) {
        QEL_LOG_ERROR(L"render settings file %ls cannot be read", file);
        return kE_FAIL;
    }
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Seting", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Seting", e)) {
        SRenderSeting s;
        if (!qelxml::ReadText(e, "Name", s.name) || s.name.empty()) {
            QEL_LOG_WARNING(L"render settings file %ls: a setting without a name", file);
            continue;
        }
        std::wstring blend;
        // With an unknown word the setting is still added, with the blend that SRenderSeting
        // starts with.
        if (qelxml::ReadText(e, "Blend", blend)) {
            int b = ParseBlend(blend);
            if (b < 0) QEL_LOG_WARNING(L"render setting %ls: unknown blend %ls", s.name.c_str(), blend.c_str());
            else s.blend = b;
        }
        qelxml::ReadBool(e, "Depth", s.depthTest);
        // Must stand between the two reads: depth writing follows the depth test unless the file
        // states it by itself.
        s.depthWrite = s.depthTest;
        qelxml::ReadBool(e, "DepthWrite", s.depthWrite);
        qelxml::ReadFloat(e, "AlphaRef", s.alphaRef, 0.0f, 1.0f);
        Add(s);
    }
    return kS_OK;
}

// Two passes, so that an exact match anywhere in the list wins over an earlier one that differs in
// case.
int CRenderSetingsManager::GetID(std::wstring_view name) const
{
    for (size_t i = 0; i < mSetings.size(); ++i)
        if (mSetings[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < mSetings.size(); ++i)
        if (EqualNoCase(mSetings[i].name, name)) return static_cast<int>(i);
    return -1;
}

// The pointer leads into mSetings, so it must not be kept across Add or Clear, which can move or
// replace the elements.
const SRenderSeting* CRenderSetingsManager::Get(int id) const
{
    if (id < 0 || id >= static_cast<int>(mSetings.size())) return nullptr;
    return &mSetings[static_cast<size_t>(id)];
}

// A setting whose name is already there, in any case, is replaced in place, so IDs handed out
// before stay valid.
int CRenderSetingsManager::Add(const SRenderSeting& s)
{
    int id = GetID(s.name);
    if (id >= 0) {
        mSetings[static_cast<size_t>(id)] = s;
        return id;
    }
    mSetings.push_back(s);
    return static_cast<int>(mSetings.size()) - 1;
}

// IDs from 5 up are gone after this: Get returns null for them until settings are added again.
void CRenderSetingsManager::Clear() { mSetings = BuiltIns(); }

} // namespace qelcore

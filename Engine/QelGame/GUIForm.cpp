// Forms: loading a form file, owning and driving the children.
#include "GUIInternal.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelgame/GUI.h"

namespace qelgame {

using namespace guiutil;

CGUIForm::CGUIForm(CGameCore* core, CGUIBaseObject* parent) : CGUIBaseObject(core, parent) {}

CGUIForm::~CGUIForm() = default;

long CGUIForm::Load(const wchar_t* file, DWORD flags)
{
    // The name is kept even if loading fails later. Null becomes an empty name, which is refused
    // just below.
    mFile = file ? file : L"";
    if (mFile.empty()) {
        QEL_LOG_ERROR(L"form load without a file name");
        return kE_FAIL;
    }
    std::vector<std::uint8_t> bytes;
    if (!qelfile::ReadWholeFile(mFile, bytes)) {
        QEL_LOG_ERROR(L"form %ls not found", mFile.c_str());
        return kE_FAIL;
    }
    // The document owns the element tree and dies when this function returns, so nothing loaded
    // from it may keep a pointer to an element.
    TiXmlDocument doc;
    if (!qelxml::ParseDocument(doc, std::string(bytes.begin(), bytes.end()))) {
        QEL_LOG_ERROR(L"form %ls is malformed (line %i: %ls)", mFile.c_str(), doc.ErrorRow(),
                      qelcore::Utf8ToWide(doc.ErrorDesc() ? doc.ErrorDesc() : "").c_str());
        return kE_FAIL;
    }
    TiXmlElement* root = doc.RootElement();
    // ElementName gives small letters, so Form and FORM are both accepted.
    if (ElementName(root) != "form" && ElementName(root) != "messagebox") {
        QEL_LOG_ERROR(L"form %ls: the root element is not Form", mFile.c_str());
        return kE_FAIL;
    }
    long r = Load(root, flags);
    if (r < 0) QEL_LOG_ERROR(L"form %ls failed to load", mFile.c_str());
    return r;
}

long CGUIForm::Load(TiXmlElement* element, DWORD flags)
{
    if (!element) {
        QEL_LOG_ERROR(L"form load without an element");
        return kE_FAIL;
    }
    // The old children go first, so loading again replaces them instead of adding to them. If the
    // load then fails, they are already gone.
    DeleteChildren();
    long r = LoadForm(element, flags);
    if (r < 0) return r;
    // Runs after the children have been created, so it can rely on them being in mChildren. A
    // negative result fails the whole load; others are reported as 0.
    r = LoadProperty(element);
    return r < 0 ? r : 0;
}

long CGUIForm::LoadForm(TiXmlElement* element, DWORD flags)
{
    // The section comes first: the children look their texts up in it.
    mTextSection = Attr(element, "TextSection");
    long r = LoadCommon(element, flags, true);
    if (r < 0) return r;
    // A form is moved by X and Z (its frame's origin), not placed by a corner.
    float v = 0.0f;
    // The two axes are read independently, so a file may give just one and leave the other where
    // LoadCommon put it.
    if (qelxml::ReadFloat(element, "X", v)) SetPositionX3D(v);
    if (qelxml::ReadFloat(element, "Z", v)) SetPositionZ3D(v);
    return LoadChildren(element, flags);
}

long CGUIForm::LoadChildren(TiXmlElement* element, DWORD flags)
{
    // Children are kept in file order. Elements of an unknown kind are skipped without a log line,
    // and a control that fails is logged and dropped while the rest still load, so a bad child
    // never fails the form.
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        CGUIBaseObject* child = CreateControl(ElementName(e));
        if (!child) continue;
        child->SetParent(this);
        if (child->Load(e, flags) < 0) {
            QEL_LOG_ERROR(L"form %ls: control %ls failed to load", mName.c_str(), NameOf(e).c_str());
            // Not yet in mChildren, so it must be deleted here.
            delete child;
            continue;
        }
        mChildren.push_back(child);
        // Called once the child is in the list; its result is not used.
        LoadObjectTag(e, child);
    }
    return 0;
}

// Expects the kind in small letters, as ElementName returns it; "Label" would give null. The
// caller owns the new control.
CGUIBaseObject* CGUIForm::CreateControl(const std::string& kind)
{
    if (kind == "label") return new CGUILabel(mCore, this);
    if (kind == "button") return new CGUIButton(mCore, this);
    if (kind == "background" || kind == "image") return new CGUIBackground(mCore, this);
    if (kind == "checkbox") return new CGUICheckBox(mCore, this);
    if (kind == "slider") return new CGUISlider(mCore, this);
    if (kind == "list") return new CGUIList(mCore, this);
    if (kind == "edit") return new CGUIEdit(mCore, this);
    if (kind == "form") return new CGUIForm(mCore, this);
    if (kind == "messagebox") return new CGUIMessageBox(mCore, this);
    return nullptr;
}

// Nothing extra to read for a plain form; 0 lets Load succeed.
long CGUIForm::LoadProperty(TiXmlElement*) { return 0; }

int CGUIForm::LoadObjectTag(TiXmlElement*, CGUIBaseObject*) { return 1; }

std::wstring CGUIForm::FindTextSection() const
{
    // The form's own section wins. Without one the base's lookup decides.
    if (!mTextSection.empty()) return mTextSection;
    return CGUIBaseObject::FindTextSection();
}

} // namespace qelgame

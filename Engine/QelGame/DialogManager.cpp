/*
 * Shows one timed text bubble at a time, using display times read from an XML list. Load fills the
 * table, StartDialog looks up the time and replaces the current bubble, Update ends it by time or
 * click, and Render draws it while it is active.
 */
#include "qelgame/DialogManager.h"

#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

namespace qelgame {

CDialogManager::CDialogManager(CGameCore* core) : mCore(core) {}

CGameCore* CDialogManager::Core() const { return mCore ? mCore : GetActiveCore(); }

long CDialogManager::Load(const wchar_t* file, DWORD)
{
    std::wstring name = file ? file : L"";
    TiXmlDocument doc;
    // The empty name is tested first so that no load is attempted for it, and the root is examined
    // only after a successful load.
    if (name.empty() || !qelxml::LoadDocument(doc, name) || !doc.RootElement()) {
        QEL_LOG_ERROR(L"Dialog list %ls: missing or not XML.", name.c_str());
        return -1;
    }
    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Dialog", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "Dialog", e)) {
        std::wstring dialog;
        float time = kDefaultTime;
        qelxml::ReadText(e, "Name", dialog);
        qelxml::ReadFloat(e, "Time", time, 0.0f, qelxml::kNoLimitF);
        // The first entry for a name wins; later duplicates are ignored. A time of 0 is kept and
        // means the bubble has no time limit in Update.
        if (!dialog.empty() && !mTimes.count(dialog)) mTimes[dialog] = time < 0.0f ? 0.0f : time;
    }
    return 0;
}

void CDialogManager::StartDialog(const wchar_t* name, const wchar_t* text)
{
    mName = name ? name : L"";
    mText = text ? text : L"";
    auto it = mTimes.find(mName);
    // Remembers the last unknown name, so restarting the same one does not repeat the warning.
    // Such a dialog still runs, with the default time.
    if (it == mTimes.end() && mUnknownLogged != mName) {
        mUnknownLogged = mName;
        QEL_LOG_WARNING(L"Dialog %ls is not in the dialog list.", mName.c_str());
    }
    mTime = it == mTimes.end() ? kDefaultTime : it->second;
    mShown = 0.0f;
    mActive = true;
    mFresh = true;
}

long CDialogManager::Update(float seconds, CMouseCursor*)
{
    if (!mActive) return 0;
    mShown += seconds;
    if (mTime > 0.0f && mShown >= mTime) {
        mActive = false;
        return 0;
    }
    // A click closes the bubble; not in its first update, which may still see
    // the click that started it.
    CGameCore* core = Core();
    if (!mFresh && core && core->GetInput() && core->GetInput()->IsButton(0, qelcore::eKeyPressed))
        mActive = false;
    mFresh = false;
    return 0;
}

long CDialogManager::Render()
{
    if (!mActive) return 0;
    CGameCore* core = Core();
    if (!core || !core->GetRender()) return 0;
    qelcore::SDrawRecord r;
    r.kind = qelcore::SDrawRecord::Text;
    r.name = L"dialog:" + mName;
    r.text = mText;
    r.interface2D = true;
    qelcore::CRenderSystem* rs = core->GetRender();
    rs->Record(r);

    // The bubble's text in the upper middle of the interface, light on a dark
    // shadow so it reads over any scene.
    if (!mFontReady) {
        // The font is created at the first draw, when a render system is known to exist, and then
        // reused.
        rs->CreateFontW(mFont, L"Font_interface", 22, 0, 1, 0, 512);
        mFontReady = true;
    }
    const qelmath::Rect2<float> vp = rs->InterfaceViewport();
    // The layout is designed for a width of 1024. At a viewport width of 2048, s is 2, so the text
    // starts 424 pixels from the left and is 1200 wide.
    const float s = vp.width / 1024.0f;
    const float left = vp.left + 212.0f * s, top = vp.top + 96.0f * s;
    const DWORD format = qelcore::CRenderSystem::eTextCenter | qelcore::CRenderSystem::eTextWordBreak;
    rs->SetTransform2DWorld2D(qelmath::Mat4<float>::Identity());
    // The shadow goes first so that the light text covers it; its offset of 2 pixels does not
    // scale.
    rs->DrawTextW(mFont, qelmath::Rect2<float>(left + 2.0f, top + 2.0f, left + 602.0f * s, top + 122.0f * s),
                  mText.c_str(), format, 0xFF000000u);
    rs->DrawTextW(mFont, qelmath::Rect2<float>(left, top, left + 600.0f * s, top + 120.0f * s), mText.c_str(), format,
                  0xFFFFF0C0u);
    return 0;
}

void CDialogManager::Release()
{
    // The times are dropped too, so dialogs started afterwards use the default time until Load
    // runs again.
    mTimes.clear();
    mActive = false;
    mName.clear();
    mText.clear();
}

} // namespace qelgame

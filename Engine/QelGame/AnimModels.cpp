#include "qelgame/AnimModels.h"

#include "qelcore/QelLog.h"
#include "qelfile/QelXml.h"

namespace qelgame {

int CModelAnimationManager::Load(const wchar_t* file)
{
    if (!file) return 0;
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, file)) {
        QEL_LOG_ERROR(L"animation file %ls failed", file);
        return 0;
    }
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(doc.RootElement(), "Animation", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(doc.RootElement(), "Animation", e)) {
        std::wstring name;
        if (qelxml::ReadText(e, "Name", name)) mFiles[name] = file;
    }
    return 1;
}

bool CModelAnimationManager::Has(const std::wstring& name) const { return mFiles.count(name) > 0; }

int CModelAnimation3D::LoadAnimation(const wchar_t* name, DWORD, int)
{
    if (!name || !*name) return 0;
    mAnim = name;
    mState = 0;
    return 1;
}

void CModelAnimation3D::Play(const wchar_t* name, bool, bool, float, void*, void*)
{
    if (name && *name) mAnim = name;
    mLoop = false;
    mTime = 0.0f;
    mState = 1;
}

void CModelAnimation3D::PlayLoop(const wchar_t* name, bool restart, bool blend, float speed, void* a, void* b)
{
    Play(name, restart, blend, speed, a, b);
    mLoop = true;
}

void CModelAnimation3D::PlayBlend(const wchar_t* name, bool restart, bool blend, float speed, void* a, void* b)
{
    Play(name, restart, blend, speed, a, b);
}

void CModelAnimation3D::PlayBlendLoop(const wchar_t* name, bool restart, bool blend, float speed, void* a, void* b)
{
    PlayLoop(name, restart, blend, speed, a, b);
}

void CModelAnimation3D::Stop(int) { mState = 0; }

long CModelAnimation3D::Update(float seconds, CMouseCursor* cursor)
{
    // A clip without keyframes of its own lasts one second.
    if (mState == 1) {
        mTime += seconds;
        if (mTime >= 1.0f) {
            if (mLoop) mTime = 0.0f;
            else mState = 2;
        }
    }
    return CStaticObject3D::Update(seconds, cursor);
}

} // namespace qelgame

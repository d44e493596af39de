#include "qelgame/VideoObject3D.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <cmath>

namespace qelgame {

CVideoObject3D::CVideoObject3D(CGameCore* core) : CStaticObject3D(core) {}

CVideoObject3D::~CVideoObject3D()
{
    if (mRegistered) {
        if (qelvideo::CVideoPlayer* player = Player()) player->RemoveClip(this);
    }
}

qelvideo::CVideoPlayer* CVideoObject3D::Player() const { return mCore ? mCore->GetVideoPlayer() : nullptr; }

long CVideoObject3D::CreateClip(int width, int height, const wchar_t* clipName, const wchar_t* file, int extra)
{
    (void)extra;
    const std::wstring name = file ? file : L"";
    bool found = false;
    if (!name.empty()) {
        if (qelfile::CFileSystem* fs = qelfile::GetFileSystem()) {
            found = fs->FileExist(name.c_str(), qelfile::eFileVideo);
        } else {
            qelfile::CFileSystem plain;
            found = plain.FileExist(name.c_str(), qelfile::eFileVideo);
        }
    }
    if (!found) {
        const std::wstring msg = qelcore::FormatW(L"video %ls not found", name.c_str());
        QEL_LOG_ERROR(L"%ls", msg.c_str());
        qelvideo::VideoLog(qelcore::ELogLevel::Error, msg);
        return -1;
    }
    mClipName = clipName ? clipName : L"";
    mClipFile = name;
    mWidth = width;
    mHeight = height;
    mTime = 0.0f;
    mPlaying = false;
    mCreated = true;
    if (!mRegistered) {
        if (qelvideo::CVideoPlayer* player = Player()) {
            player->AddClip(this);
            mRegistered = true;
        }
    }
    return 0;
}

void CVideoObject3D::Play(int)
{
    if (!mCreated) return;
    mPlaying = true;
    mLoop = false;
    mTime = 0.0f;
}

void CVideoObject3D::PlayLoop(int)
{
    if (!mCreated) return;
    mPlaying = true;
    mLoop = true;
    mTime = 0.0f;
}

void CVideoObject3D::Stop(int)
{
    mPlaying = false;
    mTime = 0.0f;
}

void CVideoObject3D::Advance(float seconds)
{
    if (!mPlaying || !(seconds > 0.0f)) return;
    mTime += seconds;
    if (mTime < mDuration) return;
    if (mLoop) {
        // An undecodable loop keeps playing at its start.
        mTime = mDuration > 0.0f ? std::fmod(mTime, mDuration) : 0.0f;
    } else {
        mTime = mDuration;
        mPlaying = false;
    }
}

long CVideoObject3D::Update(float seconds, CMouseCursor*)
{
    if (!mRegistered) Advance(seconds);
    return 0;
}

long CVideoObject3D::Render()
{
    if (!mCreated || !mVisible || !(mAlpha > 0.0f) || !mCore) return 0;
    qelcore::CRenderSystem* rs = mCore->GetRender();
    if (!rs) return 0;
    // No picture yet: the frame journal still shows that the film was drawn.
    qelcore::SDrawRecord r;
    r.kind = qelcore::SDrawRecord::Primitive;
    r.name = mClipName;
    r.alpha = mAlpha;
    r.position = GetTempMatrix3D().TransformPoint(qelmath::Vec3<float>());
    r.rect = qelmath::Rect2<float>(0.0f, 0.0f, static_cast<float>(mWidth), static_cast<float>(mHeight));
    r.interface2D = mRender2D;
    rs->Record(r);
    return 0;
}

} // namespace qelgame

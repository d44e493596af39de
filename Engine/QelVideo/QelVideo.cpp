/*
 * Keeps the video library's log and a list of clips that are advanced on each Update unless the
 * player is frozen. The list holds plain pointers and owns nothing, so a clip must be removed
 * before it is destroyed.
 */
#include "qelvideo/QelVideo.h"

#include <algorithm>

namespace qelvideo {

namespace {
qelcore::CDebugLog g_VideoLog;
}

int InitDebugSystemVideo(const wchar_t* folder, const wchar_t* fileName)
{
    if (g_VideoLog.IsOpen()) return 1;
    if (!fileName) return -1;
    return g_VideoLog.Open(folder ? folder : L"", fileName) ? 1 : -1;
}

void CloseDebugSystemVideo() { g_VideoLog.Close(); }

void VideoLog(qelcore::ELogLevel level, const std::wstring& message)
{
    qelcore::WriteEntry(g_VideoLog, level, message, __FILE__, __LINE__);
}

int CVideoPlayer::Init(qeldevice::IAudioDevice* sound)
{
    mSound = sound;
    return 0;
}

void CVideoPlayer::Update(float seconds)
{
    if (mFrozen) return;
    // Clips may remove themselves while advancing: walk a copy.
    std::vector<IVideoClip*> clips = mClips;
    // The live list is searched again before each call, because an earlier clip's Advance may have
    // removed or destroyed this one.
    for (IVideoClip* c : clips)
        if (std::find(mClips.begin(), mClips.end(), c) != mClips.end()) c->Advance(seconds);
}

void CVideoPlayer::AddClip(IVideoClip* clip)
{
    if (clip && std::find(mClips.begin(), mClips.end(), clip) == mClips.end()) mClips.push_back(clip);
}

void CVideoPlayer::RemoveClip(IVideoClip* clip) { mClips.erase(std::remove(mClips.begin(), mClips.end(), clip), mClips.end()); }

} // namespace qelvideo

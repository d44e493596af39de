/*
 * Keeps one log for the sound library: the first successful open lasts until it is closed, later
 * opens just report success, and messages go nowhere else.
 */
#include "qelsound/QelSound.h"

namespace qelsound {

namespace {
qelcore::CDebugLog g_SoundLog;
}

int InitDebugSystemSound(const wchar_t* folder, const wchar_t* fileName)
{
    if (g_SoundLog.IsOpen()) return 1;
    if (!fileName) return -1;
    return g_SoundLog.Open(folder ? folder : L"", fileName) ? 1 : -1;
}

void CloseDebugSystemSound() { g_SoundLog.Close(); }

void SoundLog(qelcore::ELogLevel level, const std::wstring& message)
{
    qelcore::WriteEntry(g_SoundLog, level, message, __FILE__, __LINE__);
}

} // namespace qelsound

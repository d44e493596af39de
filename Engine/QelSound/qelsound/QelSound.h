#pragma once
// The sound library's own log ("soundlog.html").
#include "qelcore/QelLog.h"

namespace qelsound {

// Opens the sound log once; negative when the file cannot be created.
int InitDebugSystemSound(const wchar_t* folder, const wchar_t* fileName);
void CloseDebugSystemSound();
// Writes one entry to the sound log (and nowhere else).
void SoundLog(qelcore::ELogLevel level, const std::wstring& message);

} // namespace qelsound

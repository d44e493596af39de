#pragma once
// The story talker window of the hub rooms (stand-in: it only exists).
#include <string>

namespace qelgame { class CMouseCursor; }
class CNewTalker {
public:
    CNewTalker(); // becomes g_NewTalker
    virtual ~CNewTalker();
    CNewTalker(const CNewTalker&) = delete;
    CNewTalker& operator=(const CNewTalker&) = delete;
    bool Load(int) { return true; }
    void ReInit() {}
    // Until the talker itself comes, a story or text is only remembered and
    // the talk counts as over at once (mActive stays as it is set).
    void StartStory(int story) { mStory = story; }
    void ShowText(const wchar_t* text) { mText = text ? text : L""; }
    bool IsActive() const { return mActive; }
    void Update(float, qelgame::CMouseCursor*) {}
    void Render() {}

    bool mActive = false;
    int mStory = -1;
    std::wstring mText;
};

extern CNewTalker* g_NewTalker;

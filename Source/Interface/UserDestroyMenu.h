#pragma once
// The notice that a profile file could not be read and will be removed. The
// main menu opens it once for each such file and deletes the file when the
// notice has closed. Its visibility is its open state: hidden after loading,
// shown by OpenWindow, hidden again when its closing ends.
#include "qelgame/GUI.h"

class CUserDestroyMenu : public qelgame::CGUIForm {
public:
    explicit CUserDestroyMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent = nullptr);
    ~CUserDestroyMenu() override;

    long LoadProperty(TiXmlElement* element) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    virtual void AnimateWindow(float seconds);
    // Shows the file's name up to its first ".".
    virtual void OpenWindow(const wchar_t* fileName);
    virtual void CloseWindow();

    int GetAnimState() const { return mAnimState; }

    int mAnimState = 0;
    float mAnimPhase = 0.0f;

private:
    qelgame::CGUIBaseObject* mOk = nullptr;
};

#pragma once
// Speech and tip bubbles ("Data\Dialogi\GPDialogs.xml"). A small stand-in:
// it knows the dialog names of its list, shows one bubble at a time with its
// text, and closes it after its time or on a left click. Drawing goes to the
// render system's frame journal as a text record named "dialog:<name>", and
// the text is drawn in the upper middle of the interface ("Font_interface").
//
// The list is our XML:
//   <Dialogs>
//     <Dialog Name="tips2_gp" Time="4"/>   Time in seconds, 0 = until clicked
//   </Dialogs>
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <map>
#include <string>

namespace qelgame {

class CDialogManager {
public:
    explicit CDialogManager(CGameCore* core = nullptr);

    // Negative when the file is missing or not XML (logged).
    long Load(const wchar_t* file, DWORD flags = 3);
    // Shows the bubble `name` with the text; a name not in the list is shown
    // with the default time (and logged once).
    void StartDialog(const wchar_t* name, const wchar_t* text);
    void Close() { mActive = false; }
    bool IsActive() const { return mActive; }
    const std::wstring& GetDialogName() const { return mName; }
    const std::wstring& GetDialogText() const { return mText; }
    bool HasDialog(const std::wstring& name) const { return mTimes.count(name) > 0; }

    long Update(float seconds, CMouseCursor* cursor);
    long Render();
    long ReInit() { return 0; }
    void Release();

    static constexpr float kDefaultTime = 4.0f;

private:
    CGameCore* Core() const;

    CGameCore* mCore;
    std::map<std::wstring, float> mTimes; // dialog name -> seconds shown
    std::wstring mName, mText;
    std::wstring mUnknownLogged;
    float mShown = 0.0f, mTime = 0.0f;
    bool mActive = false;
    bool mFresh = false; // started since the last Update
    qelcore::CFont mFont; // made on the first drawing
    bool mFontReady = false;
};

} // namespace qelgame

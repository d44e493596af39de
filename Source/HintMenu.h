#pragma once
// The hint pop-up of the whole game. It reads named hint definitions from
// "Data\Interface\HintMenu.xml" (root HintMenu: the MessageBox it fills, a
// DefaultProperty, any number of Text definitions, and an optional Arrow: a
// static Object3D model of the box's model file or an Animation3D character,
// with a Move child that makes it bob towards the point it shows).
//
// Callers select a definition by name and show it at a point of the
// interface (x right, z up, origin at the centre): the box is filled, placed
// so that it stays on the screen (with the pointer aimed at the point when
// asked), fades in, and closes when a button of the box is pressed. Shown
// hints wait in a queue; only the first is on screen. Closing a hint whose
// check box is ticked marks every tutorial step done (g_HintDone).
#include "qelcore/QelMath.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qelcore { class CRenderSystem; }
namespace qelgame {
class CGameCore;
class CMouseCursor;
class CGUIMessageBox;
class CModelAnimation3D;
class CStaticObject3D;
} // namespace qelgame
class TiXmlElement;

// One hint definition.
struct SHintProperty {
    std::wstring text, title;
    std::wstring ok, cancel, close; // button captions
    std::wstring checkText;
    int hasCheck = 0;
    float maxTextLength = 400.0f;
    float maxTitleLength = 300.0f;
    int textWrap = 0;
    int titleWrap = 0;
    std::wstring soundOpen, soundClose;
};

// One hint asked for.
struct SHintQueueEntry {
    std::wstring soundOpen, soundClose, name;
    qelmath::Vec3<float> anchor{};
    int withPointer = 0;
    int autoPlace = 0;
    float offset = 0.0f;
    int alignH = 1; // 0 left, 1 centre, 2 right
    int alignV = 4; // 0 top, 4 centre, 8 bottom
    int state = -1; // -1 waiting, 0 fading in, 1 shown, 2 fading out
    float alpha = 0.0f;
    float fadeSpeed = 0.0f; // alpha per second; 0 or less: no fade
};

class CHintMenu {
public:
    // Update's result while nothing is queued.
    static constexpr int kNothingQueued = 128;

    explicit CHintMenu(qelgame::CGameCore* core);
    ~CHintMenu();
    CHintMenu(const CHintMenu&) = delete;
    CHintMenu& operator=(const CHintMenu&) = delete;

    bool Load(const wchar_t* path);
    void Release();
    void ReInit();

    // Makes a definition current; false (and none current) when the name is unknown.
    bool SelectHint(const wchar_t* name);
    // Replaces the text of a definition (nothing for an unknown name).
    void SetHintText(const wchar_t* name, const std::wstring& text);
    // Queues the current definition at the point; false without a box or a
    // current definition. playSound plays "Hint" first.
    bool Show(const qelmath::Vec3<float>& point, int clearQueue, int withPointer, int autoPlace, float offset,
              float fadeSpeed, int alignH, int alignV, int playSound);
    bool Show(float x, float y, float z, int clearQueue, int withPointer, int autoPlace, float offset, float fadeSpeed,
              int alignH, int alignV, int playSound)
    {
        return Show(qelmath::Vec3<float>(x, y, z), clearQueue, withPointer, autoPlace, offset, fadeSpeed, alignH,
                    alignV, playSound);
    }
    // all: empties the queue and closes the box; else the first hint fades
    // out at fadeSpeed (above 0) or goes at once.
    void Close(int all, float fadeSpeed);
    // A box is placed and up.
    bool IsShown() const { return mBoxShown != 0; }
    // The box's event result of the frame (kNothingQueued with an empty queue).
    int Update(float dt, qelgame::CMouseCursor* cursor);
    void Render();

    // Steps of Update, public for the placement tests.
    bool FillBox(SHintQueueEntry& entry);
    bool PlaceBox(const qelmath::Vec3<float>& point, int withPointer, int autoPlace, float offset, int alignH,
                  int alignV);

    const SHintProperty* FindHint(const std::wstring& name) const;
    const std::vector<SHintQueueEntry>& GetQueue() const { return mQueue; }
    const std::wstring& GetCurrentName() const { return mCurrent.name; }
    qelgame::CGUIMessageBox* GetBox() const { return mBox; }
    qelgame::CStaticObject3D* GetArrow() const { return mArrow; }
    qelgame::CModelAnimation3D* GetCharacter() const { return mCharacter; }
    bool IsPointerShown() const { return mPointerShown != 0; }
    float GetPointerWidth() const { return mPointerWidth; }
    // The interface extents PlaceBox keeps the box inside: half the width and
    // half the height of the 4:3 interface (also on a wide screen), seen from
    // its centre.
    float HalfWidth() const;
    float HalfHeight() const;

private:
    void ReadProperty(const TiXmlElement* e, SHintProperty& p) const;
    bool LoadArrow(const TiXmlElement* arrow);
    void SetPointerAlpha(float alpha);
    void PlacePointer(const qelmath::Vec3<float>& anchor, float angle);
    // The box (and its pointer when one is usable) for the alignments at the
    // anchor, as the fixed placement puts them.
    void PlaceAligned(const qelmath::Vec3<float>& anchor, bool pointer, float offset, int alignH, int alignV);
    // How far the placed box, shown with the alignments, lies outside the
    // interface (0, 0 when it is whole on the screen).
    qelmath::Vec3<float> Overflow(int alignH, int alignV) const;
    // A box that runs off the screen goes to the other side of its anchor
    // where there is room there, else slides back inside.
    void KeepBoxOnScreen(const qelmath::Vec3<float>& anchor, bool pointer, float offset, int& alignH, int& alignV);
    void MarkAllDoneWhenChecked();
    void RemoveFirst();

    qelgame::CGameCore* mCore = nullptr;
    qelcore::CRenderSystem* mRender = nullptr;
    qelgame::CGUIMessageBox* mBox = nullptr;
    qelgame::CModelAnimation3D* mCharacter = nullptr;
    qelgame::CStaticObject3D* mArrow = nullptr;
    std::wstring mCharacterAnim;
    unsigned char mBobbing = 0;
    float mBobSpeed = 0.0f;
    float mBobDelta = 0.0f;
    qelmath::Vec3<float> mBobDirection{};
    qelmath::Vec3<float> mBobBase{};
    float mBobPhase = 0.0f;
    std::map<std::wstring, SHintProperty> mHints;
    SHintProperty mDefault;
    unsigned char mPointerShown = 0;
    int mBoxShown = 0;
    SHintQueueEntry mCurrent;
    std::vector<SHintQueueEntry> mQueue;
    float mPointerWidth = 0.0f;
};

// The flags of the tutorial steps already shown: the current player's own
// block, so that whatever is marked is saved with the profile.
extern std::array<std::uint8_t, 50>& g_HintDone;

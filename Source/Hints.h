#pragma once
// Static hints on the level field and the field's hint arrow.
//
// A static hint is a picture that fades in when the cursor has rested on its
// trigger area (a pick model) for a second: the recipe card over a building,
// the tip over the transport. g_Hints keeps the hints of the running level by
// id; buildings add theirs when they are created and change it when they are
// upgraded, the level adds the transport hint at each start and clears them
// all at its start, at its result and when it is deleted (a building's hint
// borrows the building's trigger model, which goes with the level).
//
// The hint arrow is a bobbing 3-D arrow that shows for 3 s where to look when
// an action fails (no money, warehouse full, goods short, oil needed).
#include "Levels/FieldObject.h"
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <map>

namespace qelgame { class CMouseCursor; class CTriangleObject3D; class CStaticObject3D; class CGUIBaseObject; }

class CHintBase : public ILoad {
public:
    virtual void SetVisible(bool visible) = 0;
    virtual void Update(float dt, qelgame::CMouseCursor* cursor) = 0;
    virtual void Render() = 0;
    virtual void ReInit() = 0;
    virtual bool Init(const wchar_t* modelFile, const wchar_t* modelName, int loadParam,
                      qelgame::CTriangleObject3D* trigger, float x, float y, float z) = 0;
    virtual bool InitFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                              const wchar_t* triggerName, int loadParam, float x, float y, float z) = 0;
};

class CHintStatic : public CHintBase {
public:
    enum EState { eIdle = 0, eResting = 1, eFadingIn = 2, eShown = 3 };

    CHintStatic() = default;
    ~CHintStatic() override;
    CHintStatic(const CHintStatic&) = delete;
    CHintStatic& operator=(const CHintStatic&) = delete;

    bool Load(int loadParam) override;
    bool UnLoad(int loadParam) override;
    // While disabled the hint keeps its state whatever the cursor does.
    void SetVisible(bool visible) override { mEnabled = visible ? 1 : 0; }
    // Idle -> resting (cursor on the area) -> after 1 s fading in over 0.3 s -> shown;
    // the cursor leaving the area sends it back to idle at once.
    void Update(float dt, qelgame::CMouseCursor* cursor) override;
    // The picture while fading in or shown.
    void Render() override;
    void ReInit() override;
    // The trigger model stays the caller's.
    bool Init(const wchar_t* modelFile, const wchar_t* modelName, int loadParam, qelgame::CTriangleObject3D* trigger,
              float x, float y, float z) override;
    // The trigger model is loaded from its file and owned.
    bool InitFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                      const wchar_t* triggerName, int loadParam, float x, float y, float z) override;

    const qelmath::Vec3<float>& GetPosition() const { return mPosition; }

    int mState = eIdle;
    float mTimer = 0.0f;
    qelgame::CTriangleObject3D* mTrigger = nullptr;
    unsigned char mOwnsTrigger = 0;
    unsigned char mEnabled = 1;
    qelmath::Vec3<float> mPosition{};
    qelgame::CStaticObject3D* mPicture = nullptr; // owned
};

class CHintManager {
public:
    CHintManager() = default;
    ~CHintManager() { DeleteAll(); }
    CHintManager(const CHintManager&) = delete;
    CHintManager& operator=(const CHintManager&) = delete;

    // A hint over the caller's trigger model; its id, -1 on failure.
    int AddHint(const wchar_t* modelFile, const wchar_t* modelName, qelgame::CTriangleObject3D* trigger, float x,
                float y, float z);
    int AddHint(const wchar_t* modelFile, const wchar_t* modelName, qelgame::CTriangleObject3D* trigger,
                const qelmath::Vec3<float>& p)
    {
        return AddHint(modelFile, modelName, trigger, p.x, p.y, p.z);
    }
    // A hint whose trigger model is read from a file; its id, -1 on failure.
    int AddHintFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                        const wchar_t* triggerName, float x, float y, float z);
    int AddHintFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                        const wchar_t* triggerName, const qelmath::Vec3<float>& p)
    {
        return AddHintFromFile(modelFile, modelName, triggerFile, triggerName, p.x, p.y, p.z);
    }
    // Replaces the hint under the id by a new picture at the same place; nothing for an unknown id.
    void ChangeHint(int id, const wchar_t* modelFile, const wchar_t* modelName, qelgame::CTriangleObject3D* trigger);
    // Enables or disables the hint under the id.
    void SetVisible(int id, bool visible);
    void UpdateAll(float dt, qelgame::CMouseCursor* cursor);
    void RenderAll();
    void ReInitAll();
    // Deletes every hint; the next id handed out is 1 again.
    void DeleteAll();

    CHintBase* Find(int id) const;
    std::size_t Count() const { return mHints.size(); }

private:
    int NextId();

    std::map<int, CHintBase*> mHints;
    int mLastId = 0;
};

class CHintArrow {
public:
    static constexpr int kHidden = 8;
    static constexpr float kLife = 3.0f;

    CHintArrow();
    ~CHintArrow();
    CHintArrow(const CHintArrow&) = delete;
    CHintArrow& operator=(const CHintArrow&) = delete;

    // Loads "pole_arrow" of "dhw_tutor_hint_01.QELM" (hidden); true when it loaded.
    bool Load();
    // Plays "Otricatelnyi_zvuk" and shows the arrow bobbing towards the point
    // from direction 0..7 (see GetArrowDirection) for 3 s.
    void Show(float x, float y, float z, int direction);
    void Update(float dt);
    void Render();
    void ReInit();
    bool IsShown() const { return mDirection != kHidden; }

    qelgame::CStaticObject3D* mModel = nullptr; // through mMemControl
    CMemControlKt mMemControl;
    int mDirection = kHidden;
    float mTime = 4.0f;
    qelmath::Vec3<float> mBase{};
    qelmath::Vec3<float> mDir{};
};

// The unit vector of an arrow direction in the x-z plane: 0 (1, 0, 0), then
// every 45 degrees counter-clockwise up to 7 (s, 0, -s); zero for any other value.
qelmath::Vec3<float> GetArrowDirection(int direction);

// Plays "Nedostatochno_deneg" and points the arrow at the HUD's money
// counter (a fixed spot of the top left corner without one).
void ShowNoMoneyArrow(const qelgame::CGUIBaseObject* counter);
// The warehouse is full.
void ShowWareFullArrow();
// A good the building needs is short: the bottom middle of the field, for a
// level without a market.
void ShowShortGoodsArrow();
// The same where the level has a market: boards, dynamite and boxes are
// bought there, so the arrow points at the market house standing at the
// point, coming from the side of the field's middle.
void ShowShortGoodsArrow(const qelmath::Vec3<float>& market);
// The sky light wants oil: the arrow points at the derrick standing at the
// point, coming from the side of the field's middle so that it stays on the
// field wherever the derrick stands.
void ShowOilArrow(const qelmath::Vec3<float>& derrick);

// Made by the screen controller with its menus.
extern CHintManager* g_Hints;
// Made by the campaign controller's load.
extern CHintArrow* g_HintArrow;

#pragma once
// The map's level panel: a plate beside the selected cell with the level's
// title, gold and silver times and up to four goal icons with their amounts,
// and a tab that slides out of it with the shop item the level requires,
// framed green when the player owns it and red when not. Hovering the times,
// the item or a goal names it in the product hint.
//
// The panel moves 40 units to the right per cell of the location; from the
// ninth cell on the tab opens to the left so that it stays on screen.
#include "qelcore/QelMath.h"
#include "qelgame/GUI.h"

#include <string>

class CContainer;
namespace qelgame { class CStaticObject3D; class CMouseCursor; }

// A text of the text tables used as a printf format for one number: its one
// integer conversion ("%i", "%d", with flags, width or precision) takes the
// number and "%%" gives "%". A text with any other conversion, or a second
// one, is not a format we trust: it is logged and shown as it stands.
std::wstring FormatTextWithInt(const std::wstring& format, int value);

class CMapInfo : public qelgame::CGUIForm {
public:
    using V3 = qelmath::Vec3<float>;
    static constexpr int kGoals = 4;

    struct SGoalSlot {
        std::wstring textKey;
        int amount = 0;
        qelgame::CStaticObject3D* icon = nullptr; // not owned
    };

    CMapInfo();
    ~CMapInfo() override;
    CMapInfo(const CMapInfo&) = delete;
    CMapInfo& operator=(const CMapInfo&) = delete;

    // "Data\Interface\MapInfo.xml" with its tab "MapInfoSlide.xml"; true.
    bool LoadPanel();
    // Fills the panel for a cell of the map (the map's selected cell).
    void ShowLevel(int cell);
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    long ReInit() override;
    using qelgame::CGUIForm::Load;

    CContainer* mSlide = nullptr; // owned
    qelgame::CStaticObject3D* mItemIcon = nullptr;
    float mSlideProgress = -1.0f; // -1: no tab
    V3 mSlideVector{208.0f, 0.0f, 0.0f};
    V3 mPanelBase{}, mTabBase{};
    V3 mPanelPos{}, mTabPos{};
    V3 mGoalPoints[kGoals]{}, mGoalBases[kGoals]{};
    V3 mNeedPoint{}, mNeedBase{};
    SGoalSlot mGoals[kGoals];
    qelgame::CGUIBaseObject* mSlideCaption = nullptr;
    qelgame::CGUIBaseObject* mLevelMarks[4] = {};
    qelgame::CGUIBaseObject* mCaption = nullptr;
    qelgame::CGUIBaseObject* mGreen[3] = {};
    qelgame::CGUIBaseObject* mRed[3] = {};
    qelgame::CGUIBaseObject* mLeftParts[4] = {};
    qelgame::CGUIBaseObject* mRightParts[4] = {};
    qelgame::CGUIBaseObject* mGoalLabels[kGoals] = {};
    float mTime = 0.0f;
    bool mHasItem = true;
    bool mCanAfford = true;

    // Shared by every panel: the goal labels' loaded places and the hover points of the times.
    static V3 s_LabelBases[kGoals];
    static V3 s_GoldTimePoint;
    static V3 s_SilverTimePoint;

private:
    void ShowParts(qelgame::CGUIBaseObject* const (&parts)[4], bool visible);
    void RenderAt(qelgame::CStaticObject3D* model, const V3& point);
};

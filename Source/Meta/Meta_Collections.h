#pragma once
// The collections room (room 3): a book of five pages, each with two
// collections of five items in ten cells, the names of two collection groups
// and their rewards. The left and right buttons and the five page markers
// turn the pages; holding the button down and sweeping over the markers turns
// to each page in turn. Found items show on a lit frame with their names,
// missing ones as grey shapes on a dim frame.
//
// The group headers follow their own table, so from page 2 on they do not
// name the collections shown below them; that is how the book is laid out.
#include "Meta/MetaScreen.h"

#include <array>

namespace qelgame { class CGUILabel; }

// The reward of a page's group: a weapon (the chest slot) or a number of stars.
struct SCollectionReward {
    bool weapon = false;
    int value = 0; // the chest slot, or the stars
};

// The page's rewards (first = 0, second = 1) and its header collections.
SCollectionReward CollectionReward(int page, int which);
int CollectionHeader(int page, int which);
// The name of the chest slot's weapon ("posoh_violet", "molot", ...).
const wchar_t* CollectionWeaponName(int slot);

class CMeta_Collections : public CMetaScreen {
public:
    static constexpr int kPages = 5;
    static constexpr int kCells = 10;
    static constexpr int kMarkers = 5;

    struct SCell {
        qelgame::CStaticObject3D* frame = nullptr;     // "yacheyka_def"
        qelgame::CStaticObject3D* frameGrey = nullptr; // "yacheyka_dis"
        qelgame::CStaticObject3D* item = nullptr;
        qelgame::CStaticObject3D* itemGrey = nullptr;
        qelgame::CGUILabel* label = nullptr;
        qelmath::Vec3<float> position;
        bool found = false;
    };
    struct SMarker {
        qelgame::CTriangleObject3D* pick = nullptr;
        qelmath::Vec3<float> position;
        qelgame::CStaticObject3D* current = nullptr; // "page_sel2"
        qelgame::CStaticObject3D* pressedModel = nullptr;
        qelgame::CStaticObject3D* hoveredModel = nullptr;
        qelgame::CStaticObject3D* unavailable = nullptr; // "page_dis"
        qelgame::CGUILabel* label = nullptr;
        bool isCurrent = false, available = false, hovered = false, pressed = false;
    };

    using CMetaScreen::CMetaScreen;
    ~CMeta_Collections() override;
    bool Init(const wchar_t* backFile, int code) override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Render() override;

    void ShowPage(int page);
    void UpdateGroupStates();

    std::array<SCell, kCells> mCells{};
    std::array<SMarker, kMarkers> mMarkers{};
    int mPage = 0;
    bool mHeld = false;
    qelgame::CGUIBaseObject* mLeft = nullptr;
    qelgame::CGUIBaseObject* mRight = nullptr;
    qelgame::CGUIBaseObject* mColName[2] = {};
    qelgame::CGUIBaseObject* mRewardName[2] = {};
};

#pragma once
// The level's market window: over the paused level the player takes goods
// the market offers (up to eight lines: icon, name, price, take 1, 5 or 10)
// into its crates (2, 3 or 4 by the market's level), each crate holding one
// kind up to a weight of 10, as far as the money goes. OK pays the crates
// and hands the goods to the market house, which delivers them after its
// sale time; Cancel leaves without buying. Icons fly between lines and
// crates.
//
// The window form, the line forms, the goods icons and the line slots are
// shared by every level's window (LoadStatics / ReleaseStatics, once a
// campaign; the forms are made by the first Init).
#include "Levels/LevelFactory.h"
#include "MemControlKt.h"
#include "qelcore/QelMath.h"

#include <map>
#include <vector>

class CWare;
class CBaseLevel;
class CMarket;
class CContainer;
class TiXmlElement;
namespace qelgame { class CMouseCursor; class CGUIBaseObject; class CStaticObject3D; class CTriangleObject3D; }

class CMarketMenu {
public:
    static constexpr int kLines = 8;
    static constexpr int kBoxes = 4;
    static constexpr int kBoxWeight = 10; // what one crate holds
    static constexpr int kIconCount = 20;
    static constexpr int kLineStock = 100500;

    struct SLine {
        int kind = 0;
        int stock = 0;
    };
    struct SBox {
        int kind = 0;
        int count = 0;
        unsigned char filled = 0;
        unsigned char topped = 0;
    };

    CMarketMenu();
    virtual ~CMarketMenu();
    CMarketMenu(const CMarketMenu&) = delete;
    CMarketMenu& operator=(const CMarketMenu&) = delete;

    // Takes goods of the kind's line into the crates: count -1 takes as many
    // as fit and are affordable. False (logged) when no line holds the kind.
    virtual bool AddGoods(int kind, int count);
    // Empties a crate back to its line.
    virtual void RemoveBox(int kind, int box);
    virtual void ClearBoxes();
    // Rebuilds the lines from the offered kinds in offering order.
    virtual void Refresh(bool resetLines);
    // What the crates cost at the market's prices.
    virtual int GetCost();
    virtual void DrawBox(int box, float fill);
    // The market house's level (0..2): 2, 3 or 4 crates.
    virtual void SetLevel(int level);
    // The kinds the level's "Market" element offers (a non-zero number).
    virtual void LoadFromLevel(TiXmlElement* element);
    virtual bool IsOpen() const { return mState != 0; }
    // Nothing when already open, without a level or while the level is paused.
    virtual void OpenWindow();
    // Starts closing; with buy, the crates are paid and handed to the market.
    virtual void CloseWindow(bool buy);
    virtual void Render();
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual bool Init(int loadParam);
    virtual int Load(int loadParam);
    virtual int UnLoad(int loadParam);
    virtual void ReInit();
    virtual void Release();
    virtual void Reset();

    // A crate is empty, or holds this kind and has room for one more.
    bool CanAdd(int kind) const;
    int BoxCount() const { return mLayout + 2; }
    // The market calls it by this name too.
    void SetMarketLevel(int level) { SetLevel(level); }

    // Icons of the goods and the line slots; false when an icon failed to load.
    static bool LoadStatics();
    static void ReleaseStatics();
    static void ReInitStatics();
    // The goods in the order the lines offer them.
    static const std::vector<int>& OfferingOrder();

    CMemControlKt mRegistry;
    CFlyItemList mFly;
    int mLayout = 0;
    qelgame::CGUIBaseObject* mOk = nullptr;
    qelgame::CGUIBaseObject* mCancel = nullptr;
    qelmath::Vec3<float> mBoxPos[12]{}; // 3 x box + layout
    qelgame::CStaticObject3D* mFill[5] = {}; // registered
    float mFillLevel[kBoxes] = {};
    qelgame::CStaticObject3D* mBoxBase = nullptr; // registered
    qelgame::CTriangleObject3D* mBoxPick[12] = {}; // layout + 3 x box; registered
    qelgame::CGUIBaseObject* mLineName[kLines] = {};
    qelgame::CGUIBaseObject* mLinePrice[kLines] = {};
    qelgame::CGUIBaseObject* mLineButtons[kLines][3] = {};
    float mAlpha = 0.0f;
    int mOpenLines = 0;
    SLine mLines[kLines];
    SBox mBox[kBoxes];
    std::vector<int> mOffered; // product kinds, in offering order
    CMarket* mMarket = nullptr;
    CWare* mWare = nullptr;
    int mState = 0; // 0 closed, 1 opening, 2 open, 3 closing
    CBaseLevel* mLevel = nullptr;

private:
    int LineOf(int kind) const;
    // The weight and price the room formulas use: a weight of 0 counts as 1.
    int WeightOf(int kind) const;
    int PriceOf(int kind) const;
    qelmath::Vec3<float> BoxPos(int box) const { return mBoxPos[3 * box + mLayout]; }
    void Fly(int kind, const qelmath::Vec3<float>& from, const qelmath::Vec3<float>& to);
    void SetFormsAlpha();
};

// The shared window form and its line forms (null until the first Init).
extern CContainer* g_MarketMenuForm;
extern CContainer* g_MarketLineForms[CMarketMenu::kLines];

#pragma once
// The confirmation window of a shop purchase: a small scene with pictures of
// the upgrade, the icon of the level being bought, the item's name, what the
// level brings and its price, with OK and Cancel. The shop creates it when a
// buy button is pressed, drives it while it exists, reads whether the
// purchase was confirmed once it reports done, and deletes it.
#include "Interface/InterfaceBack.h"
#include "MemControlKt.h"

#include <string>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CStaticObject3D; class CMouseCursor; }

class CBuyInfo : public CInterfaceBack {
public:
    explicit CBuyInfo(qelgame::CGameCore* core);
    ~CBuyInfo() override;

    // Fills and opens the window for the item's level index (0..2); false
    // when the form cannot be loaded.
    bool Show(int item, int level, int price);
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Render() override;
    long Release(int flags = 0) override;
    long ReInit() override;

    // The level number whose description "t_up_<item>_<n>" tells the level
    // index: the texts of transport and the protector list levels 2 and 3
    // the other way round.
    static int DescriptionLevel(int item, int level);

    CMemControlKt mRegistry;
    qelgame::CGUIForm* mForm = nullptr;         // registered
    qelgame::CStaticObject3D* mIcon = nullptr;  // registered
    float mFade = 0.0f;
    qelgame::CGUIBaseObject* mOk = nullptr;
    qelgame::CGUIBaseObject* mCancel = nullptr;
    qelgame::CGUIBaseObject* mCaption = nullptr;
    qelgame::CGUIBaseObject* mInfo = nullptr;
    qelgame::CGUIBaseObject* mPrice = nullptr;
    bool mClosing = false;
    bool mConfirmed = false;
    bool mDone = false;
    int mItem = 0;
};

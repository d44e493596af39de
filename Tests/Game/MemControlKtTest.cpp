#include "MemControlKt.h"
#include "qelcore/QelLog.h"

#include <gtest/gtest.h>

namespace {

// An engine object that counts what the registry does to it.
struct CProbe : qelgame::CBaseGeometryObject {
    static inline int deleted = 0;
    int loads = 0, unloads = 0, reinits = 0;
    bool failLoad = false, failReInit = false;
    int Load(qelgame::DWORD) override { ++loads; return failLoad ? 0 : 1; }
    int UnLoad(qelgame::DWORD) override { ++unloads; return 1; }
    long ReInit() override { ++reinits; return failReInit ? -1 : 0; }
    ~CProbe() override { ++deleted; }
};

struct COwner : CMemControlInitter {
    CProbe* a;
    CProbe* b;
    CProbe* unused;
    COwner()
    {
        mMemControl.Register(&a);
        mMemControl.Register(&b);
        mMemControl.Register(&unused); // stays null
        a = new CProbe;
        b = new CProbe;
    }
    CMemControlKt& Registry() { return mMemControl; }
};

} // namespace

TEST(MemControlKt, ActsOnEveryMemberAndSkipsNullOnes)
{
    CProbe::deleted = 0;
    qelcore::ClearDebugJournal();
    COwner owner;
    owner.a->failLoad = true;
    EXPECT_EQ(owner.Registry().Load(11), 0); // one failed, the other still loaded
    EXPECT_EQ(owner.a->loads, 1);
    EXPECT_EQ(owner.b->loads, 1);
    EXPECT_TRUE(qelcore::JournalContains(L"failed texture load", qelcore::ELogLevel::Error));
    EXPECT_EQ(owner.Registry().UnLoad(11), 1);
    EXPECT_EQ(owner.b->unloads, 1);

    owner.b->failReInit = true;
    EXPECT_EQ(owner.Registry().ReInit(), qelgame::kE_FAIL);
    EXPECT_EQ(owner.a->reinits, 1);
    EXPECT_TRUE(owner.ReInit()); // the initter's form always answers true

    // A member the owner replaced is seen with its new value.
    delete owner.b;
    owner.b = new CProbe;
    EXPECT_EQ(owner.Registry().Load(11), 0);
    EXPECT_EQ(owner.b->loads, 1);

    int before = CProbe::deleted;
    owner.Release();
    EXPECT_EQ(CProbe::deleted, before + 2);
    EXPECT_EQ(owner.a, nullptr);
    EXPECT_EQ(owner.b, nullptr);
    owner.Release(); // a second release does nothing
    EXPECT_EQ(CProbe::deleted, before + 2);
    EXPECT_EQ(owner.Registry().Count(), 3u); // entries stay registered
    EXPECT_EQ(owner.Registry().Load(11), 1);
}

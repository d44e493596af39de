/*
 * Checks two ways of sharing particle effects that are read from a temporary data folder. The pool
 * loads a fixed number of copies up front, lends them through Take and gets them back through
 * Give. The cache hands out a separate clone per request and counts the clones in use for each
 * file name. Both clear the caller's pointer when they accept an effect back.
 */
#include "Left/ParticlesCache.h"
#include "ParticlesPool.h"
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "sparvex/ParticleEffect.h"

#include <gtest/gtest.h>

namespace {

// Effects read from a temporary data folder.
class ParticlesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir.Write("Data/Particles/spark.xml", "<Effect Duration='1'><Emitter Rate='20' Life='0.5'/></Effect>");
        mDir.Write("Data/Particles/smoke.xml", "<Effect Duration='1'><Emitter Rate='5' Life='1'/></Effect>");
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        qelfile::SetFileSystem(mFs.get());
        qelcore::ClearDebugJournal();
    }
    // A pool is local to its test body, so it is already gone when the file system is
    // unregistered.
    void TearDown() override { qelfile::SetFileSystem(nullptr); }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    const std::wstring kSpark = L"Data\\Particles\\spark";
    const std::wstring kSmoke = L"Data\\Particles\\smoke";
};

} // namespace

TEST_F(ParticlesFixture, PoolLendsFixedCopiesAndTakesThemBack)
{
    CParticlesPool pool;
    // The constructor publishes the pool through the global pointer.
    EXPECT_EQ(g_ParticlesPool, &pool);
    pool.AddPool(kSpark, 2);
    pool.AddPool(kSmoke, 1);
    pool.AddPool(kSpark, 5); // a second registration keeps the first size
    EXPECT_TRUE(qelcore::JournalContains(L"duplicate addpool!", qelcore::ELogLevel::Warning));
    EXPECT_EQ(pool.PoolSize(kSpark), 2u);

    EXPECT_EQ(pool.Take(L"Data\\Particles\\none"), nullptr);
    Sparvex::CParticleEffect* a = pool.Take(kSpark);
    Sparvex::CParticleEffect* b = pool.Take(kSpark);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Take(kSpark), nullptr); // the pool never grows

    a->Start(1);
    a->Update(0.2f);
    // Give sets a to null, so the address is kept here to compare with the next Take.
    Sparvex::CParticleEffect* lent = a;
    pool.Give(kSpark, a);
    EXPECT_EQ(a, nullptr);
    // The other copy is still lent out as b, so the one just returned is the only one that can
    // come back.
    Sparvex::CParticleEffect* again = pool.Take(kSpark);
    EXPECT_EQ(again, lent); // the same object, stopped
    EXPECT_TRUE(again->IsEffectWorkEnd());

    // The duplicate warning from above is still in the journal and would spoil the check for an
    // empty one.
    qelcore::ClearDebugJournal();
    Sparvex::CParticleEffect* none = nullptr;
    pool.Give(kSpark, none); // nothing, no log
    EXPECT_TRUE(qelcore::DebugJournal().empty());
    // b belongs to the spark pool. A refused Give leaves the pointer alone, so the caller still
    // holds the effect.
    pool.Give(kSmoke, b); // wrong pool
    EXPECT_TRUE(qelcore::JournalContains(L"can't set back!", qelcore::ELogLevel::Error));
    EXPECT_NE(b, nullptr);
}

TEST_F(ParticlesFixture, PoolSlotOfAFailedLoadStaysTaken)
{
    // AddPool reports the failed load but the pool stays registered with nothing to lend, so each
    // Take gives null.
    CParticlesPool pool;
    pool.AddPool(L"Data\\Particles\\missing", 1);
    EXPECT_TRUE(qelcore::JournalContains(L"effect Data\\Particles\\missing init failed"));
    EXPECT_EQ(pool.Take(L"Data\\Particles\\missing"), nullptr);
    EXPECT_EQ(pool.Take(L"Data\\Particles\\missing"), nullptr);
}

TEST_F(ParticlesFixture, CacheSharesOnePrototypeByReferenceCount)
{
    // Two requests give two objects, each with its own playing state, though both come from the
    // same file.
    Sparvex::CParticleEffect* one = GetCachedParticleEffect(kSpark);
    Sparvex::CParticleEffect* two = GetCachedParticleEffect(kSpark);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->GetFileName(), two->GetFileName());
    // The count follows the clones handed out: 2 here, 1 after the first release, 0 after the
    // second.
    EXPECT_EQ(CachedParticleEffectRefs(kSpark), 2);

    ReleaseCachedParticleEffect(one);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(CachedParticleEffectRefs(kSpark), 1);
    two->Start(1);
    two->Update(0.1f); // the surviving clone still works
    ReleaseCachedParticleEffect(two);
    EXPECT_EQ(CachedParticleEffectRefs(kSpark), 0);

    Sparvex::CParticleEffect* three = GetCachedParticleEffect(kSpark); // loads again
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(CachedParticleEffectRefs(kSpark), 1);
    // The cache is reached through free functions and outlives the test, so the last clone is
    // released to bring the count back to 0.
    ReleaseCachedParticleEffect(three);

    // Names are compared exactly, and a failing file is never cached.
    EXPECT_EQ(GetCachedParticleEffect(L"Data\\Particles\\missing"), nullptr);
    // Asked twice to show that the first failure leaves no entry that a second request could pick
    // up.
    EXPECT_EQ(GetCachedParticleEffect(L"Data\\Particles\\missing"), nullptr);
    EXPECT_EQ(CachedParticleEffectRefs(L"Data\\Particles\\missing"), 0);
}

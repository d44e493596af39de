// Zombie deaths in parts, the protector and the helper on a level field.
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "LevelObjects/ZombieFly.h"
#include "Levels/LevelFixture.h"
#include "Objects/MaxAnim.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Fight : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        mFs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        for (float& hp : g_DohlHP) hp = 4.0f;
        for (float& s : g_DohlSpeed) s = 20.0f;
        for (SZombieInfo& z : g_ZombieInfo) z = {20.0f, 4.0f, 60.0f, 5.0f};
    }
    CBaseLevel& Running()
    {
        WriteLevel("L.xml", "<Level StartMoney='1000'/>");
        CBaseLevel* level = Enter(L"L.xml", 0);
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        return *level;
    }
    // Every file of the data set whose name starts with `prefix` in `folder`.
    void CopyGameFiles(const std::string& folder, const std::string& prefix) const
    {
        const auto dir = std::filesystem::path(DUSK_SOURCE_DIR) / "GameData" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) CopyGameFile(folder + "/" + name);
        }
    }
};

template <std::size_t N>
int Loaded(CMaxAnim* const (&parts)[N])
{
    return static_cast<int>(std::count_if(std::begin(parts), std::end(parts), [](CMaxAnim* p) { return p != nullptr; }));
}

} // namespace

// Every look's death finds its part models and its thrown keys in the data
// set, and a killed zombie's parts fly out from where it stood, come down to
// its feet and are gone by the time it is removed.
TEST_F(Fight, KilledZombiesFlyApartInTheirParts)
{
    CopyGameFiles("Data/Models", "dhw_pers_zomb_");
    CopyGameFiles("Data/Animation", "dhw_zomb_");
    CBaseLevel& level = Running();

    // Variant -> look: 1..6 give looks 2, 6, 3, 4, 1, 5; look 3 has five
    // parts, look 4 seven (its cap), the others six.
    const int expected[6] = {6, 6, 5, 7, 6, 6};
    for (int variant = 1; variant <= 6; ++variant) {
        CZombieDohl dohl;
        dohl.InitVariant(11, variant);
        EXPECT_EQ(Loaded(dohl.mParts), expected[variant - 1]) << variant;
    }
    CZombieBig big;
    big.Init(11);
    EXPECT_EQ(Loaded(big.mParts), 6);
    CZombieFly fly;
    fly.Init(11);
    EXPECT_EQ(Loaded(fly.mParts), 6);

    auto* z = dynamic_cast<CZombieDohl*>(level.AddZombie(eZombieDohl, 1));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 200 && z->mState == eZsAppearing; ++i) Frame();
    z->TakeDamage(100.0f);
    ASSERT_EQ(z->mState, eZsDying);
    CMaxAnim* head = z->mParts[2];
    CMaxAnim* leftHand = z->mParts[1];
    CMaxAnim* rightHand = z->mParts[3];
    ASSERT_TRUE(head && leftHand && rightHand);
    Run(0.1f);
    CMaxAnim::V3 h, l, r;
    head->GetAnimPosition(&h);
    leftHand->GetAnimPosition(&l);
    rightHand->GetAnimPosition(&r);
    EXPECT_GT(h.z, 25.0f);    // the head flies up over the figure
    EXPECT_LT(l.x, -20.0f);   // the arms to either side
    EXPECT_GT(r.x, 20.0f);
    EXPECT_NE(head->GetPlayMode(), CMaxAnim::eStopped);
    Run(0.6f);
    head->GetAnimPosition(&h);
    EXPECT_FLOAT_EQ(h.z, -32.0f); // lying at the feet
    Run(0.7f);
    EXPECT_LT(head->GetKeyAlpha(), 0.5f); // fading out before the zombie goes
}

// Static hints, the hint pop-up and the field's hint arrow on the null
// devices over the game's data set (the hint box's and arrows' models).
#include "Game.h"
#include "HintMenu.h"
#include "Objects/AnimModelBytes.h"
#include "Hints.h"
#include "Logic/LogicFixture.h"
#include "Support/TempDir.h"
#include "qelgame/AnimModels.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using V3 = qelmath::Vec3<float>;

class HintsFixture : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Hints.xml");
        g_CurrentProfile.HintDone.fill(0);
    }
    // The cursor at an interface point (x right, z up from the centre).
    void Point(float x, float z) { mCursor->SetPosition(static_cast<int>(512 + x), static_cast<int>(384 - z)); }
    int Drawn(const wchar_t* name) const
    {
        int n = 0;
        for (const auto& r : mCore->GetRender()->FrameJournal()) n += r.name == name;
        return n;
    }
};

// A hint over the box button's hit area (x -50..50, z -16..16).
std::unique_ptr<CHintStatic> MakeHint()
{
    auto hint = std::make_unique<CHintStatic>();
    EXPECT_TRUE(hint->InitFromFile(L"dhw_tutor_hint_01.QELM", L"hint_back", L"dhw_tutor_hint_01.QELT", L"hint_button_T",
                                   11, 10.0f, 100.0f, 20.0f));
    return hint;
}

} // namespace

TEST_F(HintsFixture, AStaticHintWaitsASecondOnItsAreaThenFadesInOverAThirdOfASecond)
{
    auto hint = MakeHint();
    EXPECT_EQ(hint->mPicture->GetPosition3D().x, 10.0f);
    struct SStep { float x, dt; int state; float alpha; };
    const SStep steps[] = {
        {0, 0.0f, 1, -1},     // the cursor comes onto the area
        {0, 0.9f, 1, -1},     // resting
        {200, 0.1f, 0, -1},   // it leaves before the second is up
        {0, 0.0f, 1, -1},     // and comes back: the wait starts again
        {0, 0.9f, 1, -1},
        {0, 0.1f, 2, 0.0f},   // a whole second: the picture starts from alpha 0
        {0, 0.15f, 2, 0.5f},  // half way through the fade
        {0, 0.15f, 3, 1.0f},  // shown
        {0, 5.0f, 3, 1.0f},
        {200, 0.0f, 0, -1},   // gone at once when the cursor leaves
    };
    for (const SStep& s : steps) {
        Point(s.x, 0.0f);
        hint->Update(s.dt, mCursor.get());
        EXPECT_EQ(hint->mState, s.state) << s.x << " " << s.dt;
        if (s.alpha >= 0.0f) {
            EXPECT_NEAR(hint->mPicture->GetAlpha(), s.alpha, 1e-4f);
        }
        mCore->GetRender()->Begin();
        hint->Render();
        EXPECT_EQ(Drawn(L"hint_back"), s.state >= 2 ? 1 : 0);
    }

    // Disabled, it keeps its state whatever the cursor does.
    Point(0.0f, 0.0f);
    hint->Update(0.0f, mCursor.get());
    hint->SetVisible(false);
    Point(200.0f, 0.0f);
    hint->Update(0.5f, mCursor.get());
    EXPECT_EQ(hint->mState, 1);
    hint->SetVisible(true);
    hint->Update(0.0f, mCursor.get());
    EXPECT_EQ(hint->mState, 0);

    hint->Update(0.0f, nullptr);
    EXPECT_TRUE(Logged(L"no stuff!!"));
}

TEST_F(HintsFixture, TheManagerHandsOutIdsChangesHintsInPlaceAndStartsAgainAfterDeleteAll)
{
    CHintManager hints;
    std::unique_ptr<qelgame::CTriangleObject3D> trigger(LoadTModel(L"dhw_tutor_hint_01.QELT", L"hint_button_T", 11));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(hints.AddHint(L"dhw_recipes_01.QELM", L"dom_morda1_hint", trigger.get(), 1, 2, 3), 1);
    EXPECT_EQ(hints.AddHintFromFile(L"dhw_pole_dom_01.QELM", L"pole_dom_transport1_hint", L"dhw_pole_dom_01.QELT",
                                    L"pole_dom_transport_01_T", 4, 5, 6),
              2);
    // A picture that is not there: no hint, and the id is not handed out again.
    EXPECT_EQ(hints.AddHint(L"dhw_recipes_01.QELM", L"no_such_card", trigger.get(), 0, 0, 0), -1);
    EXPECT_EQ(hints.AddHint(L"dhw_recipes_01.QELM", L"dom_morda1_hint", nullptr, 0, 0, 0), -1);
    EXPECT_EQ(hints.Count(), 2u);
    EXPECT_EQ(hints.AddHint(L"dhw_recipes_01.QELM", L"dom_bomby1_hint", trigger.get(), 0, 0, 0), 5);

    // An upgrade changes the picture and keeps the place.
    hints.ChangeHint(1, L"dhw_recipes_01.QELM", L"dom_morda2_hint", trigger.get());
    auto* changed = dynamic_cast<CHintStatic*>(hints.Find(1));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetPosition().z, 3.0f);
    EXPECT_EQ(changed->mPicture->GetPosition3D().y, 2.0f);
    // An id never handed out changes nothing; a failed change leaves no hint there.
    hints.ChangeHint(42, L"dhw_recipes_01.QELM", L"dom_morda2_hint", trigger.get());
    EXPECT_EQ(hints.Find(42), nullptr);
    hints.ChangeHint(5, L"dhw_recipes_01.QELM", L"no_such_card", trigger.get());
    EXPECT_EQ(hints.Find(5), nullptr);
    EXPECT_TRUE(Logged(L"changeHint failed"));

    hints.DeleteAll();
    EXPECT_EQ(hints.Count(), 0u);
    EXPECT_EQ(hints.AddHint(L"dhw_recipes_01.QELM", L"dom_morda1_hint", trigger.get(), 0, 0, 0), 1);
    hints.DeleteAll(); // before the trigger it borrows goes
}

TEST_F(HintsFixture, TheFieldArrowShowsForThreeSecondsAndAShowAgainRestartsIt)
{
    CHintArrow arrow;
    ASSERT_EQ(g_HintArrow, &arrow);
    ASSERT_TRUE(arrow.Load());
    EXPECT_FALSE(arrow.IsShown());
    ShowWareFullArrow();
    EXPECT_TRUE(Played(L"Otricatelnyi_zvuk"));
    EXPECT_EQ(arrow.mDirection, 7);
    // It bobs towards the warehouse from 150 units away, along its direction.
    EXPECT_NEAR(arrow.mModel->GetPosition3D().x, 370.0f - 150.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR(arrow.mModel->GetDirection3D().x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(arrow.mModel->GetDirection3D().z, -0.70710678f, 1e-5f);
    arrow.Update(2.5f);
    EXPECT_NEAR(arrow.mModel->GetAlpha(), 0.5f, 1e-4f); // the last second fades
    ShowNoMoneyArrow(nullptr); // again: a fresh three seconds
    EXPECT_TRUE(Played(L"Nedostatochno_deneg"));
    EXPECT_EQ(arrow.mDirection, 3);
    arrow.Update(2.9f);
    EXPECT_TRUE(arrow.IsShown());
    mCore->GetRender()->Begin();
    arrow.Render();
    EXPECT_EQ(Drawn(L"pole_arrow"), 1);
    arrow.Update(0.2f);
    EXPECT_FALSE(arrow.IsShown());
    mCore->GetRender()->Begin();
    arrow.Render();
    EXPECT_EQ(Drawn(L"pole_arrow"), 0);
    EXPECT_EQ(GetArrowDirection(9).x, 0.0f);
}

// --- the hint pop-up -------------------------------------------------------------

class HintMenuTest : public HintsFixture {
protected:
    void SetUp() override
    {
        HintsFixture::SetUp();
        mMenu = std::make_unique<CHintMenu>(mCore.get());
        ASSERT_TRUE(mMenu->Load(L"Data\\Interface\\HintMenu.xml"));
    }
    void TearDown() override
    {
        mMenu.reset();
        HintsFixture::TearDown();
    }
    // The cursor at a point with the left button down or up, and one update.
    int Step(float dt, float x = 0, float z = 0, bool down = false)
    {
        Point(x, z);
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        return mMenu->Update(dt, mCursor.get());
    }
    void ClickControl(qelgame::CGUIBaseObject* control)
    {
        const V3 c = control->GetGlobalMatrix().TransformPoint(V3{});
        Step(0.016f, c.x, c.z, true);
        Step(0.016f, c.x, c.z, false);
    }
    bool Show(const wchar_t* name, V3 at, int clear = 1, int pointer = 1, int autoPlace = 1, float offset = 0,
              float fade = 2.0f, int h = 0, int v = 8)
    {
        mMenu->SelectHint(name);
        return mMenu->Show(at, clear, pointer, autoPlace, offset, fade, h, v, 1);
    }
    std::unique_ptr<CHintMenu> mMenu;
};

TEST_F(HintMenuTest, EveryHintOfTheGameHasItsDefinitionWithATextAndTheBoxItsArrow)
{
    for (const wchar_t* name : {L"hint_tykva_01", L"hint_skylight_01", L"hint_skylight_02", L"hint_product_01",
                                L"hint_buy_creature_01", L"hint_goals_01", L"hint_ware_01", L"hint_zombie_01",
                                L"hint_zombie_02", L"hint_zombie_03", L"hint_market_01", L"hint_market_02",
                                L"hint_gribnik_01", L"hint_gribnik_02", L"hint_boloto_01", L"hint_boloto_02",
                                L"hint_contracts_01", L"hint_contracts_02", L"hint_kamen", L"hint_garlic",
                                L"hint_bonus_01", L"hint_slug_01", L"hint_map_01", L"hint_shop_08_2",
                                L"hint_no_stars_02", L"hint_key_04", L"cab_hint_01"}) {
        const SHintProperty* p = mMenu->FindHint(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_FALSE(p->text.empty()) << name;
        EXPECT_FALSE(p->title.empty()) << name;
        EXPECT_EQ(p->hasCheck, 1) << name;
        EXPECT_EQ(p->checkText, L"Show no more hints");
        EXPECT_EQ(p->ok, L"OK");
    }
    ASSERT_NE(mMenu->FindHint(L"award_18"), nullptr);
    EXPECT_EQ(mMenu->FindHint(L"foo_hint")->hasCheck, 0);
    EXPECT_NE(mMenu->GetArrow(), nullptr);
    EXPECT_EQ(mMenu->GetPointerWidth(), 80.0f);

    // A second definition of a name does not replace the first; a text can be replaced.
    mMenu->SetHintText(L"hint_kamen", L"Stone!");
    EXPECT_EQ(mMenu->FindHint(L"hint_kamen")->text, L"Stone!");
    mMenu->SetHintText(L"no_such_hint", L"x");
    EXPECT_EQ(mMenu->FindHint(L"no_such_hint"), nullptr);

    CHintMenu empty(mCore.get());
    EXPECT_FALSE(empty.Load(L"Data\\Interface\\NoSuchFile.xml"));
    EXPECT_TRUE(Logged(L"Load info hint menu for xml Data\\Interface\\NoSuchFile.xml"));
}

TEST_F(HintMenuTest, AHintFadesInWaitsInItsQueueAndGoesWhenItsButtonIsPressed)
{
    EXPECT_EQ(mMenu->Update(0.016f, nullptr), CHintMenu::kNothingQueued);
    // Nothing selected, or a name the file lacks: nothing queued, nothing played.
    EXPECT_FALSE(mMenu->SelectHint(L"no_such_hint"));
    EXPECT_FALSE(mMenu->Show(V3{}, 1, 1, 1, 0, 2, 0, 8, 1));
    EXPECT_FALSE(Played(L"Hint"));
    CHintMenu unloaded(mCore.get());
    EXPECT_FALSE(unloaded.SelectHint(L"hint_kamen"));
    EXPECT_FALSE(unloaded.Show(V3{}, 1, 1, 1, 0, 2, 0, 8, 1));

    ASSERT_TRUE(Show(L"hint_tykva_01", V3{-100, 100, 50}));
    EXPECT_TRUE(Played(L"Hint"));
    ASSERT_TRUE(Show(L"hint_kamen", V3{100, 0, 0}, 0)); // waits behind the first
    ASSERT_EQ(mMenu->GetQueue().size(), 2u);
    EXPECT_TRUE(mMenu->IsShown());
    EXPECT_EQ(mMenu->GetBox()->GetTitle(), L"Your pumpkin vampire");
    // Fade speed 2: half way after a quarter second, shown after half a second.
    EXPECT_EQ(mMenu->GetQueue()[0].state, 0);
    Step(0.25f);
    EXPECT_NEAR(mMenu->GetQueue()[0].alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(mMenu->GetArrow()->GetAlpha(), 0.5f, 1e-4f);
    Step(0.25f);
    EXPECT_EQ(mMenu->GetQueue()[0].state, 1);
    mCore->GetRender()->Begin();
    mMenu->Render();
    EXPECT_EQ(Drawn(L"hint_pointer"), 1);

    // OK: the first fades out, then the second comes up.
    ClickControl(mMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk));
    EXPECT_FALSE(mMenu->IsShown());
    EXPECT_EQ(mMenu->GetQueue()[0].state, 2);
    mCore->GetRender()->Begin();
    mMenu->Render(); // still drawn while it fades
    EXPECT_EQ(Drawn(L"hint_back"), 1);
    Step(0.6f);
    ASSERT_EQ(mMenu->GetQueue().size(), 1u);
    Step(0.0f);
    EXPECT_TRUE(mMenu->IsShown());
    EXPECT_EQ(mMenu->GetQueue()[0].name, L"hint_kamen");
    for (std::uint8_t done : g_HintDone) EXPECT_EQ(done, 0); // its check box was not ticked

    mMenu->Close(1, 0.0f);
    EXPECT_TRUE(mMenu->GetQueue().empty());
    EXPECT_FALSE(mMenu->IsShown());
}

TEST_F(HintMenuTest, ClosingAHintWithItsCheckBoxTickedMarksEveryStepDone)
{
    // Ticked with a click, closed with OK.
    ASSERT_TRUE(Show(L"hint_zombie_01", V3{0, 0, 0}, 1, 1, 1, 0, 0.0f));
    EXPECT_EQ(mMenu->GetQueue()[0].state, 1); // no fade
    ClickControl(mMenu->GetBox()->CheckBox());
    EXPECT_TRUE(mMenu->GetBox()->GetCheck());
    ClickControl(mMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk));
    for (std::uint8_t done : g_HintDone) EXPECT_EQ(done, 1);
    // The flags are the current player's own, saved with the profile.
    EXPECT_EQ(&g_HintDone, &g_CurrentProfile.HintDone);

    // Ticked, then closed by the caller.
    g_HintDone.fill(0);
    ASSERT_TRUE(Show(L"hint_zombie_02", V3{0, 0, 0}));
    mMenu->GetBox()->CheckBox()->SetCheck(true);
    mMenu->Close(0, 0.0f);
    for (std::uint8_t done : g_HintDone) EXPECT_EQ(done, 1);
}

TEST_F(HintMenuTest, PlacementKeepsTheBoxOnTheScreenAndAimsThePointerAtThePoint)
{
    // The box of one hint has a fixed size; the interface spans +-512 by +-384.
    ASSERT_TRUE(Show(L"hint_kamen", V3{}, 1, 0, 1, 0.0f, 0.0f));
    qelgame::CGUIMessageBox* box = mMenu->GetBox();
    const float w = box->GetBoxWidth(), h = box->GetBoxHeight();
    ASSERT_GT(w, 100.0f);
    ASSERT_GT(h, 50.0f);
    EXPECT_EQ(mMenu->HalfWidth(), 512.0f);
    EXPECT_EQ(mMenu->HalfHeight(), 384.0f);

    struct SCase { V3 at; float x, z; };
    const SCase centred[] = {
        {{0, 0, 0}, 0, 0},
        {{2000, 0, -2000}, 512 - w / 2, -384 + h / 2}, // far outside: inside the corner
        {{-2000, 0, 2000}, -512 + w / 2, 384 - h / 2},
        {{500, 0, 370}, 512 - w / 2, 384 - h / 2},      // near the edge: whole on the screen
        {{-400, 0, 0}, std::max(-400.0f, -512 + w / 2), 0},
    };
    for (const SCase& c : centred) {
        ASSERT_TRUE(mMenu->PlaceBox(c.at, 0, 1, 0.0f, 0, 8));
        EXPECT_NEAR(box->GetPosition3D().x, c.x, 1e-3f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(box->GetPosition3D().z, c.z, 1e-3f) << c.at.x << "," << c.at.z;
        const qelmath::Rect2<float> r = box->GetRenderRect(); // centred, inside the window
        EXPECT_GE(r.left, -0.01f);
        EXPECT_LE(r.left + r.width, 1024.01f);
        EXPECT_GE(r.top, -0.01f);
        EXPECT_LE(r.top + r.height, 768.01f);
    }

    // With the pointer: below left of the middle the box goes up and right of
    // the point, the pointer's width away along its direction.
    ASSERT_TRUE(mMenu->PlaceBox(V3{-300, 0, -200}, 1, 1, 0.0f, 0, 8));
    EXPECT_TRUE(mMenu->IsPointerShown());
    const V3 d = mMenu->GetArrow()->GetDirection3D();
    EXPECT_NEAR(d.x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(d.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR(box->GetPosition3D().x, -300 + 80 * 0.70710678f, 1e-3f);
    EXPECT_NEAR(box->GetPosition3D().z, -200 + 80 * 0.70710678f, 1e-3f);
    // Above right of the middle: down and left.
    ASSERT_TRUE(mMenu->PlaceBox(V3{300, 0, 200}, 1, 1, 0.0f, 0, 8));
    EXPECT_LT(box->GetPosition3D().x, 300.0f);
    EXPECT_LT(box->GetPosition3D().z, 200.0f);
    // Fixed, centred on the point: no pointer can aim, the box sits at the point.
    ASSERT_TRUE(mMenu->PlaceBox(V3{10, 0, 20}, 1, 0, 0.0f, 1, 4));
    EXPECT_FALSE(mMenu->IsPointerShown());
    EXPECT_EQ(box->GetPosition3D().x, 10.0f);
    // Fixed with an offset: moved away from the point against the alignment.
    ASSERT_TRUE(mMenu->PlaceBox(V3{0, 0, 0}, 0, 0, 20.0f, 2, 0));
    EXPECT_NEAR(box->GetPosition3D().x, -20 * 0.70710678f, 1e-3f);
    EXPECT_NEAR(box->GetPosition3D().z, -20 * 0.70710678f, 1e-3f);
    // Automatic with an offset, on the left above the middle: right of and under the point.
    ASSERT_TRUE(mMenu->PlaceBox(V3{-300, 0, 100}, 0, 1, 20.0f, 1, 4));
    EXPECT_NEAR(box->GetPosition3D().x, -300 + 20 * 0.70710678f, 1e-3f);
    EXPECT_NEAR(box->GetPosition3D().z, 100 - 20 * 0.70710678f, 1e-3f);
}

// A box placed at its point that would run off the screen goes to the other
// side of the point where there is room, else slides back on: still next to
// its point, the pointer still aimed at it. A box that fits keeps its place.
TEST_F(HintMenuTest, ABoxThatWouldRunOffTheScreenStaysWholeOnItNextToItsPoint)
{
    ASSERT_TRUE(Show(L"hint_market_01", V3{}, 1, 1, 0, 0.0f, 0.0f, 1, 8));
    qelgame::CGUIMessageBox* box = mMenu->GetBox();
    const float w = box->GetBoxWidth(), bh = box->GetBoxHeight(), pw = mMenu->GetPointerWidth();
    ASSERT_GT(w, 200.0f);
    const float s = 0.70710678f;

    struct SCase { V3 at; int pointer, h, v; float offset; V3 box; int alignH, alignV; };
    const SCase cases[] = {
        // Fits: unchanged.
        {{0, 0, 0}, 1, 1, 8, 0, {0, 0, pw}, 1, 8},
        {{-200, 0, -100}, 1, 0, 8, 0, {-200 + pw * s, 0, -100 + pw * s}, 0, 8},
        // Above a point near the left edge (the market): slides right, keeps its height.
        {{-440, 0, -300}, 1, 1, 8, 0, {-512 + w / 2, 0, -300 + pw}, 1, 8},
        // Right of a point near the right edge: goes to its left.
        {{450, 0, 0}, 1, 0, 4, 0, {450 - pw, 0, 0}, 2, 4},
        // Under a point near the bottom: goes over it.
        {{0, 0, -350}, 1, 1, 0, 0, {0, 0, -350 + pw}, 1, 8},
        // Without a pointer: centred at a corner, and off a point by its offset.
        {{-500, 0, 370}, 0, 1, 4, 0, {-512 + w / 2, 0, 384 - bh / 2}, 1, 4},
        {{500, 0, 0}, 0, 0, 4, 20, {500 - 20, 0, 0}, 2, 4},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(mMenu->PlaceBox(c.at, c.pointer, 0, c.offset, c.h, c.v));
        const std::string where = std::to_string(c.at.x) + "," + std::to_string(c.at.z);
        EXPECT_NEAR(box->GetPosition3D().x, c.box.x, 1e-3f) << where;
        EXPECT_NEAR(box->GetPosition3D().z, c.box.z, 1e-3f) << where;
        const qelmath::Rect2<float> r = box->GetRenderRect();
        EXPECT_GE(r.left, -0.01f) << where;
        EXPECT_LE(r.left + r.width, 1024.01f) << where;
        EXPECT_GE(r.top, -0.01f) << where;
        EXPECT_LE(r.top + r.height, 768.01f) << where;
        EXPECT_EQ(mMenu->IsPointerShown(), c.pointer != 0) << where;
        if (!c.pointer) continue;
        // The pointer at the point (bobbing a little off it), turned for the
        // alignments the box got.
        const V3 p = mMenu->GetArrow()->GetPosition3D();
        EXPECT_LT(std::hypot(p.x - c.at.x, p.z - c.at.z), 20.0f) << where;
        const V3 d = mMenu->GetArrow()->GetDirection3D();
        EXPECT_NEAR(d.x, c.alignH == 0 ? s : c.alignH == 2 ? -1 : 0, 1e-5f) << where;
        EXPECT_NEAR(d.z, c.alignV == 8 ? (c.alignH == 1 ? 1 : s) : c.alignV == 0 ? -1 : 0, 1e-5f) << where;
    }

    // A wide screen shows more field, but its side panels cover all beyond the
    // 4:3 middle: the box stays within the middle.
    qelcore::SDevInitParams wide;
    wide.Width = 1600;
    wide.Height = 900;
    wide.Wide = 1;
    mCore->GetRender()->ReInit(nullptr, wide);
    ASSERT_TRUE(mCore->GetRender()->IsWideMode());
    ASSERT_TRUE(mMenu->PlaceBox(V3{-440, 0, -300}, 1, 0, 0.0f, 1, 8));
    EXPECT_NEAR(box->GetPosition3D().x, -512 + w / 2, 1e-3f);
}

// --- the animated character as the pointer ------------------------------------------

TEST(HintCharacter, AnAnimatedCharacterPointsLoopingAndBobsBetweenItsBaseAndThePoint)
{
    CTempDir data;
    data.Write("Data/Interface/HintMenu.xml", R"(<HintMenu>
        <MessageBox Name="Box" Padding="10" MinWidth="100" LineHeight="20"/>
        <Text Name="hint_a" Value="Look here" Title="A"/>
        <Arrow Width="50"><Animation3D FileAnim="Data\Anim\guide.xml" NameAnim="guide_point"/>
          <Move Delta="10" Speed="1"/></Arrow>
      </HintMenu>)");
    data.Write("Data/Models/Anim/hero.qelx", CAnimModelBytes::Fixture());
    data.Write("Data/Anim/guide.xml",
               R"(<Animations><Animation Name="guide_point" File="Data\Models\Anim\hero.qelx" Clip="walk"/></Animations>)");
    auto core = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
    qelfile::CFileSystem fs(data.WPath());
    qelfile::SetFileSystem(&fs);
    SetEngineGlobals(core.get());
    {
        CHintMenu menu(core.get());
        ASSERT_TRUE(menu.Load(L"Data\\Interface\\HintMenu.xml"));
        EXPECT_EQ(menu.GetArrow(), nullptr);
        qelgame::CModelAnimation3D* guide = menu.GetCharacter();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(core->GetAnimModelManager()->Has(L"guide_point"));
        EXPECT_EQ(menu.GetPointerWidth(), 50.0f);

        ASSERT_TRUE(menu.SelectHint(L"hint_a"));
        ASSERT_TRUE(menu.Show(V3{0, 0, -200}, 1, 1, 1, 0.0f, 0.0f, 0, 8, 0));
        ASSERT_TRUE(menu.IsPointerShown());
        EXPECT_EQ(guide->IsState(), 1); // playing, looped
        // Below the middle, with room on the right, the box goes up and right:
        // the guide points down and left at the point from 10 units back.
        const V3 start = guide->GetPosition3D();
        EXPECT_NEAR(start.x, 10.0f * 0.70710678f, 1e-3f);
        EXPECT_NEAR(start.z, -200 + 10.0f * 0.70710678f, 1e-3f);
        menu.Update(0.25f, nullptr); // a quarter swing: at the point
        EXPECT_NEAR(guide->GetPosition3D().z, -200.0f, 1e-3f);
        EXPECT_NEAR(guide->GetPosition3D().x, 0.0f, 1e-3f);
        menu.Update(0.5f, nullptr); // three quarters: back at its base
        EXPECT_NEAR(guide->GetPosition3D().z, start.z, 1e-3f);
        menu.Update(5.0f, nullptr);
        EXPECT_EQ(guide->IsState(), 1);
    }
    SetEngineGlobals(nullptr);
    qelfile::SetFileSystem(nullptr);
}

// A hint that comes up under a click on its way takes none of it: not the
// check box (no "no more hints" the player never asked for), not a button;
// a later click does, and the click that closes the hint is not reported to
// whatever reads the mouse after it.
TEST_F(HintMenuTest, AHintTakesOnlyPressesThatBeginAfterItCame)
{
    g_HintDone.fill(0);
    // Where the check box comes, then pressed there before the hint appears.
    ASSERT_TRUE(Show(L"hint_zombie_01", V3{0, 0, 0}, 1, 1, 1, 0, 0.0f));
    const V3 c = mMenu->GetBox()->CheckBox()->GetGlobalMatrix().TransformPoint(V3{});
    mMenu->Close(1, 0.0f);
    Step(0.016f, c.x, c.z, false);
    // A quick click: down in this frame, up in the next; the hint comes up in
    // the frame of the press and is updated in it.
    Point(c.x, c.z);
    mCore->GetInput()->InjectButton(0, true);
    mCore->GetInput()->InjectButton(0, false);
    mCore->GetInput()->Update();
    ASSERT_TRUE(Show(L"hint_zombie_01", V3{0, 0, 0}, 1, 1, 1, 0, 0.0f));
    mMenu->Update(0.016f, mCursor.get());
    Step(0.016f, c.x, c.z, false);
    EXPECT_FALSE(mMenu->GetBox()->GetCheck()) << "the click from before the hint";
    EXPECT_TRUE(mMenu->IsShown());

    ClickControl(mMenu->GetBox()->CheckBox());
    EXPECT_TRUE(mMenu->GetBox()->GetCheck()) << "a click made on the hint";
    const V3 ok = mMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk)->GetGlobalMatrix().TransformPoint(V3{});
    Step(0.016f, ok.x, ok.z, true);
    Step(0.016f, ok.x, ok.z, false);
    EXPECT_FALSE(mMenu->IsShown());
    EXPECT_FALSE(mCore->GetInput()->IsButton(0, qelcore::eKeyReleased | qelcore::eKeyHeld))
        << "the closing click is the hint's alone";
}

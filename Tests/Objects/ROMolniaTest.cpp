// The lightning flash: its pulse curve as a table, the intervals, thunder,
// the L key and the limits of its element.
#include "Objects/DecoFixture.h"
#include "Objects/ROMolnia.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <memory>

namespace {

class MolniaTest : public DecoFixture {
protected:
    std::unique_ptr<CROMolnia> Make(const std::string& inner, const std::string& base = "")
    {
        auto flash = std::make_unique<CROMolnia>(mCore.get());
        EXPECT_EQ(flash->Load(Props("<Properties><BaseProperties " + base + "/>" + inner + "</Properties>"), kScene, 0), 0);
        return flash;
    }
    // Four models: Fire (alpha 0.8), Marker (afterglow), nothing, Sky (the fourth).
    std::unique_ptr<CROMolnia> Four()
    {
        qelcore::SRenderSeting overlay;
        overlay.name = L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY";
        overlay.blend = 2;
        mOverlay = Render().GetSetingsManager().Add(overlay);
        return Make("<Sound File='Grom'/><Obj Model='Fire' Alpha='0.8' Type='overlay'/><Obj Model='Marker' IsMoln='1'/>"
                    "<Obj Model='Missing' Alpha='0.3'/><Obj Model='Sky'/>",
                    "Time1='5' Time2='5' Alpha1='0.5' Alpha2='0.5'");
    }
    void PressL()
    {
        qelcore::CInputSystem* input = mCore->GetInput();
        input->InjectKey(0x26, CROMolnia::kFlashKey, true);
        input->Update();
        input->InjectKey(0x26, CROMolnia::kFlashKey, false);
        input->Update();
    }
    int mOverlay = -1;
};

} // namespace

TEST_F(MolniaTest, PulseCurveTable)
{
    auto flash = Four();
    struct SCase {
        float t;
        int window, model;
        float alpha; // negative: not drawn
    };
    // intensity 0.5; u = t / 0.43, v = (t - 0.43) / 0.14, w = (1 - (t - 0.57) / 0.23) / 2
    const SCase cases[] = {
        {0.1f, 0, 0, 1.0f},                     // the strike: the decoration's alpha
        {0.2f, 0, 0, -1.0f},
        {0.1f, 1, 0, 0.8f * (4 * (0.1f / 0.43f) * (1 - 0.1f / 0.43f)) * 0.5f},
        {0.215f, 1, 1, 0.5f},                   // u = 0.5: full strength
        {0.1f, 1, 3, 0.5f * std::min(1.0f, 2 * 4 * (0.1f / 0.43f) * (1 - 0.1f / 0.43f))},
        {0.03f, 1, 3, 0.5f * 2 * 4 * (0.03f / 0.43f) * (1 - 0.03f / 0.43f)}, // below 0.5: doubled, not capped
        {0.43f, 1, 0, -1.0f},
        {0.43f, 2, 0, -1.0f},                   // both ends are open
        {0.5f, 2, 1, 0.5f},                     // v = 0.5
        {0.57f, 2, 1, -1.0f},
        {0.5701f, 3, 1, 0.5f * 0.5f * (1 - 0.0001f / 0.23f)}, // the afterglow starts at half
        {0.6f, 3, 0, -1.0f},                    // not marked for the afterglow
        {0.8f, 3, 1, -1.0f},
        {2.0f, 0, 0, -1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " window " << c.window << " model " << c.model);
        const float got = flash->PulseAlpha(c.window, c.model, c.t);
        if (c.alpha < 0.0f) EXPECT_LT(got, 0.0f);
        else EXPECT_NEAR(got, c.alpha, 1e-4f);
    }
    // Drawn at t 0.1: strike and first pulse for each present model (slot 2 failed).
    flash->SetTimer(0.1f);
    Render().Begin();
    flash->Render();
    EXPECT_EQ(Render().FrameJournal().size(), 6u);
    EXPECT_EQ(Render().FrameJournal()[0].renderSeting, mOverlay);
    EXPECT_EQ(Render().FrameJournal()[2].renderSeting, -1);
    Render().End();
    flash->SetTimer(1.0f);
    Render().Begin();
    flash->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
    std::vector<std::wstring> names{L"stale"};
    flash->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Fire", L"Marker", L"Sky"}));
}

TEST_F(MolniaTest, FlashesComeAtTheirIntervalWithThunder)
{
    auto flash = Four();
    EXPECT_FLOAT_EQ(flash->GetInterval(), 5.0f);
    EXPECT_LE(flash->GetTimer(), 5.0f);
    flash->SetTimer(4.9f);
    mCore->GetSound()->ClearJournal();
    flash->Update(0.05f, nullptr);
    EXPECT_FALSE(mCore->GetSound()->WasPlayed(L"Grom"));
    flash->Update(0.1f, nullptr);
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Grom"));
    EXPECT_EQ(flash->GetTimer(), 0.0f);
    EXPECT_FLOAT_EQ(flash->GetIntensity(), 0.5f);

    // TimeKoef 2 runs the timer twice as fast.
    auto quick = Make("", "Time1='1' Time2='1' TimeKoef='2'");
    quick->SetTimer(0.0f);
    quick->Update(0.2f, nullptr);
    EXPECT_FLOAT_EQ(quick->GetTimer(), 0.4f);

    // The L key forces a flash in this update; UnLoad stops the thunder.
    flash->SetTimer(1.0f);
    PressL();
    mCore->GetSound()->ClearJournal();
    flash->Update(0.01f, nullptr);
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Grom"));
    EXPECT_EQ(flash->GetTimer(), 0.0f);
    EXPECT_EQ(flash->UnLoad(0u), 1);
    ASSERT_FALSE(mCore->GetSound()->Journal().empty());
    EXPECT_EQ(mCore->GetSound()->Journal().back().action, qelgame::SSoundJournalEntry::Stop);
    EXPECT_FLOAT_EQ(mCore->GetSound()->Journal().back().fade, 0.5f);
}

TEST_F(MolniaTest, ShortSoundNamesLongNamesAndTooManyModels)
{
    auto mute = Make("<Sound File='G'/><Obj Model='Fire'/>", "Time1='5' Time2='5'");
    mute->SetTimer(1.0f);
    PressL();
    mCore->GetSound()->ClearJournal();
    mute->Update(0.01f, nullptr);
    EXPECT_NEAR(mute->GetTimer(), 1.01f, 1e-5f); // no sound: the key does nothing
    mute->UnLoad(0u);
    EXPECT_TRUE(mCore->GetSound()->Journal().empty());

    auto longName = Make("<Sound File='" + std::string(50, 's') + "'/>");
    EXPECT_EQ(longName->GetSoundName().size(), CROMolnia::kSoundChars - 1);

    std::string objs;
    for (int i = 0; i < 12; ++i) objs += "<Obj Model='Marker'/>";
    auto many = Make(objs);
    EXPECT_EQ(many->GetModelCount(), CROMolnia::kMaxModels);
}

// The lights, weather and animated models of the graveyard and the ruins, as
// the data set gives them: each entry holds its decoration, loaded whole, and
// a few seconds of the scene show them all.
#include "EngineGlobals.h"
#include "Interface/InterfaceBack.h"
#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MolniiElektr.h"
#include "Objects/ROAnimLoop.h"
#include "Objects/ROMolnia.h"
#include "Support/SceneDataFixture.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GameCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

// Both tests work in two steps: they check the freshly loaded objects by name and class, then run
// the scene and compare the names that were drawn.
class LitScenesData : public SceneDataFixture<> {
protected:
    // Names drawn over a few seconds of updates, with every flash forced once.
    std::set<std::wstring> Drawn(CInterfaceBack& back)
    {
        // 600 steps of 1/60 s make ten seconds of scene time.
        return DrawnOver(back, 600, 1.0f / 60.0f, [&back](int frame) {
            // Frame 300 is five seconds in, so about half of the run is left for a forced flash to
            // show up in the drawn names.
            if (frame == 300)
                for (int i = 0; i < back.GetObjectCount(); ++i)
                    if (auto* flash = dynamic_cast<CROMolnia*>(back.GetBackObject(i)->object.get()))
                        flash->SetTimer(flash->GetInterval());
        });
    }
};

} // namespace

TEST_F(LitScenesData, TheGraveyardsLampsFlashCandleWispAndBat)
{
    auto back = Load(L"back_kladbishe.xml");
    for (const wchar_t* lamp : {L"Lampa_1", L"Lampa_2"}) {
        // The cast gives null for an object of another class, so the ASSERT checks the type too
        // and ends the test before the pointer is used.
        auto* l = dynamic_cast<CLampa*>(back->GetObject(lamp));
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->GetMesh().Empty());
    }
    auto* flash = dynamic_cast<CROMolnia*>(back->GetObject(L"Vspyshka_1"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->GetModelCount(), 2);
    EXPECT_EQ(flash->GetSoundName(), L"Grom");
    auto* candle = dynamic_cast<CROAnimTextureLoop*>(back->GetObject(L"Svecha_1"));
    ASSERT_NE(candle, nullptr);
    for (int i = 0; i < candle->GetFrameCount(); ++i) EXPECT_FALSE(candle->GetFrameTexture(i).Empty());
    auto* wisp = dynamic_cast<CROAnimModelLoop*>(back->GetObject(L"Prizrak01"));
    ASSERT_NE(wisp, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(wisp->GetFrame(i), nullptr);
    auto* bat = dynamic_cast<CAnimObject3D*>(back->GetObject(L"Letuchaya_1"));
    ASSERT_NE(bat, nullptr);
    ASSERT_NE(bat->GetAnimation(), nullptr);
    EXPECT_EQ(bat->GetAnimation()->GetPartCount(), 3);
    EXPECT_TRUE(bat->GetAnimation()->IsLooping());

    // Run only after the checks above, because it advances the animations and changes the flash
    // timers.
    const std::set<std::wstring> drawn = Drawn(*back);
    // Razryad_1 and Prizrak04 are checked only here. The bat is looked up as Letuchaya_1, but this
    // list has names of drawn pieces such as mysh_telo.
    for (const wchar_t* name : {L"Lampa_1", L"Lampa_2", L"Vspyshka_1", L"Razryad_1", L"Svecha_1", L"Prizrak01",
                                L"Prizrak04", L"mysh_telo", L"mysh_krylo_l"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    // Comes after the run, so an error logged while updating or drawing also fails the test.
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}

TEST_F(LitScenesData, TheRuinsRaysArcsFlashWindowAndLantern)
{
    auto back = Load(L"back_razvaliny.xml");
    auto* rays = dynamic_cast<CLuchiPil*>(back->GetObject(L"Luchi_1"));
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->GetLayers().size(), 2u);
    auto* arcs = dynamic_cast<CMolniiElektr*>(back->GetObject(L"Molniya_1"));
    ASSERT_NE(arcs, nullptr);
    EXPECT_EQ(arcs->GetState(), 1); // without State 1 it would show nothing
    EXPECT_EQ(arcs->GetEntries().size(), 3u);
    EXPECT_NE(arcs->GetGlow(), nullptr);
    // Only the class matters here; that the flash really shows is left to the drawn names below.
    ASSERT_NE(dynamic_cast<CROMolnia*>(back->GetObject(L"Vspyshka_2")), nullptr);
    auto* window = dynamic_cast<CAnimTexture3D*>(back->GetObject(L"Okno_1"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetFrameCount(), 3);
    auto* lantern = dynamic_cast<CAnimObject3D*>(back->GetObject(L"Fonar_kach"));
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(lantern->GetAnimation(), nullptr);

    const std::set<std::wstring> drawn = Drawn(*back);
    // EXPECT in the loop reports every missing name in one run, where an ASSERT would stop at the
    // first.
    for (const wchar_t* name : {L"Luchi_1", L"Molniya_1", L"Molniya_2", L"Zasvet_1", L"Vspyshka_2", L"Okno_1",
                                L"fonar", L"fonar_cep"})
        EXPECT_TRUE(drawn.count(name)) << qelcore::WideToUtf8(name);
    EXPECT_FALSE(qelcore::JournalContains(L"", qelcore::ELogLevel::Error));
}

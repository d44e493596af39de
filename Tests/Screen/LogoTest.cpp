// The logo slideshow: which images it finds, its fades with the configured
// times, the skip click, and its end (nothing is read past the last image).
#include "Logo.h"
#include "Screen/LoadingFixture.h"

class ScreenLogo : public LoadingFixture {
protected:
    // The seconds until Update reports the slideshow over, in steps of dt.
    static float PlayToEnd(CLogo& logo, float dt)
    {
        float t = 0.0f;
        while (logo.Update(dt, 0) && t < 100.0f) t += dt;
        return t + dt;
    }
    std::size_t PrimitivesDrawn() const
    {
        std::size_t n = 0;
        for (const auto& r : mCore->GetRender()->FrameJournal()) n += r.kind == qelcore::SDrawRecord::Primitive;
        return n;
    }
};

TEST_F(ScreenLogo, FindsTheNumberedImagesUpToTheFirstGap)
{
    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo001.tga");
    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo003.tga");
    CLogo logo(0.5f, 2.0f, 0.5f, 0);
    ASSERT_EQ(logo.Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
    ASSERT_EQ(logo.mImages.size(), 1u);
    // The data set's images are 512 x 256.
    EXPECT_EQ(logo.mImages[0].width, 512.0f);
    EXPECT_EQ(logo.mImages[0].height, 256.0f);
    // Centred on the interface, v from the image's top.
    EXPECT_EQ(logo.mQuad[0].x, -256.0f);
    EXPECT_EQ(logo.mQuad[3].z, 128.0f);
    EXPECT_EQ(logo.mQuad[1].v, 0.0f);
    // Numbers and extensions without a file are not tried, so nothing is logged.
    EXPECT_FALSE(qelcore::JournalContains(L"cannot be loaded", qelcore::ELogLevel::Error));

    // The default times show an image for three seconds.
    EXPECT_NEAR(PlayToEnd(logo, 1.0f / 60.0f), 3.0f, 2.0f / 60.0f);
}

TEST_F(ScreenLogo, FadesInWithTheSquareOfTheTimeAndDrawsTheImage)
{
    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo001.tga");
    CLogo logo(0.5f, 2.0f, 0.5f, 0);
    ASSERT_EQ(logo.Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
    ASSERT_EQ(logo.Update(0.25f, 0), 1);
    EXPECT_FLOAT_EQ(logo.mAlpha, 0.25f);
    EXPECT_EQ(logo.mQuad[2].color >> 24, 63u); // (int)(0.25 x 254)

    Render().Begin();
    EXPECT_EQ(logo.Render(1), 1);
    EXPECT_EQ(PrimitivesDrawn(), 1u);
    EXPECT_EQ(Render().GetBoundRenderSeting(), logo.mSettingId);

    // A phase that ends hands the same step's time to the next one: the
    // image is visible 0.25 s into its visible phase.
    logo.Update(0.25f, 0);
    EXPECT_EQ(logo.mPhase, CLogo::eVisible);
    EXPECT_FLOAT_EQ(logo.mPhaseTime, 0.25f);
    logo.Update(1.5f, 0);
    EXPECT_EQ(logo.mPhase, CLogo::eVisible);
    // Fading out: alpha 1 - (t / 0.5)^2.
    logo.Update(0.25f, 0);
    EXPECT_EQ(logo.mPhase, CLogo::eFadeOut);
    EXPECT_FLOAT_EQ(logo.mAlpha, 0.75f);
}

TEST_F(ScreenLogo, AClickSkipsToTheFadeOutWhenAllowed)
{
    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo001.tga");
    for (int skip : {0, 1}) {
        CLogo logo(0.5f, 2.0f, 0.5f, skip);
        ASSERT_EQ(logo.Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
        logo.Update(0.1f, 0);
        Input().InjectButton(0, true);
        logo.Update(0.0f, 1); // polls the input itself
        Input().InjectButton(0, false);
        Input().Update();
        EXPECT_EQ(logo.mPhase, skip ? CLogo::eFadeOut : CLogo::eFadeIn) << skip;
        if (skip) {
            EXPECT_EQ(logo.mAlpha, 1.0f);
        }
    }
}

TEST_F(ScreenLogo, WithoutImagesOrAfterTheLastNothingIsShownOrRead)
{
    CLogo none(0.5f, 2.0f, 0.5f, 1);
    ASSERT_EQ(none.Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
    EXPECT_TRUE(none.IsOver());
    EXPECT_EQ(none.Update(0.1f, 0), 0);
    EXPECT_EQ(none.Render(1), 0);

    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo001.tga");
    CopyLogo(mGame.Path() / "DataLoc" / "Logo" / "Logo002.tga");
    CLogo two(0.1f, 0.1f, 0.1f, 0);
    ASSERT_EQ(two.Load(L"DataLoc\\Logo", &Render(), &Input()), 1);
    ASSERT_EQ(two.mImages.size(), 2u);
    // One long step runs a whole image (the phases hand over at once).
    EXPECT_EQ(two.Update(1.0f, 0), 1);
    EXPECT_EQ(two.mIndex, 1u);
    EXPECT_EQ(two.Update(1.0f, 0), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(two.Update(1.0f, 0), 0);
        EXPECT_EQ(two.Render(0), 0);
    }
    EXPECT_EQ(two.mIndex, 2u);
}

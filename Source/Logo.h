#pragma once
// The logo slideshow shown at start-up before the loading bar: up to ten
// full-screen images "Logo001" .. "Logo0010" (".jpg", else ".tga") of a
// folder, each fading in, staying and fading out with the configured times.
// With skipping allowed, a click goes on to the fade-out of the current image.
// Made by the application shell, driven and drawn by the loading screen,
// deleted with the loading screen's objects.
#include "qelcore/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace qelcore { class CRenderSystem; class CInputSystem; }

class CLogo {
public:
    // Phases of the current image.
    enum EPhase { eFadeOut = -1, eVisible = 0, eFadeIn = 1 };
    static constexpr int kMaxImages = 10;

    CLogo(float timePlus, float timeVisible, float timeMinus, int skip);
    ~CLogo();
    CLogo(const CLogo&) = delete;
    CLogo& operator=(const CLogo&) = delete;

    // Reads the images of the folder; 1 when ready (also with no image at
    // all: the slideshow is then over at once), 0 when the vertex
    // declaration or the render setting it draws with is missing.
    int Load(const wchar_t* folder, qelcore::CRenderSystem* render, qelcore::CInputSystem* input);
    // 1 while an image is showing, 0 once the slideshow is over. With poll the
    // input system is updated first (a standalone frame of the loading screen).
    int Update(float seconds, int pollInput);
    // Draws the current image, into the frame being drawn (inFrame 1) or as a
    // frame of its own; 0 when the slideshow is over.
    int Render(int inFrame);
    // Gives back every texture and forgets the systems and the list.
    void Release();
    int ReleaseTextures();
    bool IsOver() const { return mIndex >= mImages.size(); }

    struct SImage {
        qelcore::CTexture* texture = nullptr; // owned by the render system
        float width = 0.0f, height = 0.0f;   // pixels; 0 = the texture's own
        float uScale = 1.0f, vScale = 1.0f;
    };
    // One corner of the quad in the "XYZDiffuseTex1" layout.
    struct SVertex {
        float x, y, z;
        std::uint32_t color;
        float u, v;
    };

    SVertex mQuad[4] = {};
    int mSettingId = -1;
    int mDeclarationId = -1;
    unsigned mIndex = 0;
    int mPhase = eFadeIn;
    float mPhaseTime = 0.0f;
    float mAlpha = 0.0f;
    std::vector<SImage> mImages;
    qelcore::CRenderSystem* mRenderSys = nullptr;
    qelcore::CInputSystem* mInputSys = nullptr;
    float mTimePlus, mTimeMinus, mTimeVisible;
    int mSkip;

private:
    void SetupQuad();
    void Draw();
};

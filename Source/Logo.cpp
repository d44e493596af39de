/*
 * Finds a numbered series of images in a folder and plays them one after another as a centred quad
 * whose vertex alpha carries the fade. Load fills the image list, looks up the two drawing ids and
 * has SetupQuad build the first quad. After that, Update advances the phase timer and rewrites
 * only the quad's colours, calling SetupQuad again when the next image comes up. Render draws
 * whatever Update left behind. The index running past the list is the one sign of the end, so an
 * empty list is over from the start.
 */
#include "Logo.h"

#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr float kInterfaceWidth = 1024.0f;
constexpr float kInterfaceHeight = 768.0f;
const wchar_t* const kExtensions[] = {L".jpg", L".tga"};

// The scale is 254, so an alpha of 1.0 gives 0xFE in the top byte, 0.5 gives 127 and 0.25 gives 63
// (63.5 cut down).
std::uint32_t WhiteWithAlpha(float alpha)
{
    const int a = std::clamp(static_cast<int>(alpha * 254.0f), 0, 255);
    return (static_cast<std::uint32_t>(a) << 24) | 0x00FFFFFFu;
}

} // namespace

static_assert(sizeof(CLogo::SVertex) == 24, "the quad is drawn in the XYZDiffuseTex1 layout");

CLogo::CLogo(float timePlus, float timeVisible, float timeMinus, int skip)
    : mTimePlus(timePlus), mTimeMinus(timeMinus), mTimeVisible(timeVisible), mSkip(skip)
{
}

CLogo::~CLogo() { Release(); }

// Textures can be returned only while mRenderSys is still set, so this has to run before the
// pointer is cleared or replaced, as Release and Load do. With the list empty, IsOver is true at
// once.
int CLogo::ReleaseTextures()
{
    for (SImage& image : mImages)
        if (image.texture && mRenderSys) mRenderSys->ReleaseTexture(image.texture);
    mImages.clear();
    mIndex = 0;
    return 1;
}

void CLogo::Release()
{
    ReleaseTextures();
    mRenderSys = nullptr;
    mInputSys = nullptr;
}

int CLogo::Load(const wchar_t* folder, qelcore::CRenderSystem* render, qelcore::CInputSystem* input)
{
    if (!ReleaseTextures()) {
        LOG_ERROR(L"Release Logo.");
        return 0;
    }
    mRenderSys = render;
    mInputSys = input;

    // Only names the folder holds are tried (one listing, not a search per
    // name), so a shorter list logs nothing.
    const std::wstring dir = folder ? folder : L"";
    std::set<std::wstring> present;
    if (const qelfile::CFileSystem* fs = qelfile::GetFileSystem())
        for (const std::wstring& name : fs->ListFiles(dir)) present.insert(qelcore::FoldCase(name));

    // Logo001 .. Logo0010: the number simply follows "Logo00". The first
    // number with no image ends the list.
    for (int i = 1; i <= kMaxImages && mRenderSys; ++i) {
        // The number is not padded: 1 gives Logo001 and 10 gives Logo0010.
        const std::wstring stem = L"Logo00" + std::to_wstring(i);
        bool found = false;
        for (const wchar_t* ext : kExtensions) {
            if (!present.count(qelcore::FoldCase(stem + ext))) continue;
            const std::wstring name = dir + L"\\" + stem + ext;
            SImage image;
            if (mRenderSys->LoadTextureReal(name.c_str(), image.texture, &image.uScale, &image.vScale) >= 0) {
                int w = 0, h = 0;
                mRenderSys->GetTextureRealSize(image.texture, w, h);
                image.width = static_cast<float>(w);
                image.height = static_cast<float>(h);
            } else {
                // The plain loader is the fallback. The image is reset first so that its size
                // stays 0, which makes SetupQuad take the texture's own size, and its scales stay
                // 1.
                image = SImage();
                if (mRenderSys->LoadTexture(name.c_str(), image.texture, 1, 0) < 0) continue;
            }
            mImages.push_back(image);
            found = true;
            break;
        }
        if (!found) break;
    }

    mDeclarationId = mRenderSys ? mRenderSys->GetDeclarationID(L"XYZDiffuseTex1") : -1;
    if (mDeclarationId == -1) {
        LOG_ERROR(L"No find declaration XYZDiffuseTex1");
        return 0;
    }
    mSettingId = mRenderSys->GetRenderSetingID(L"MT_TEXTURE_ALPHA_LOGO");
    if (mSettingId == -1) {
        LOG_ERROR(L"No find render setings MT_TEXTURE_ALPHA_LOGO");
        return 0;
    }

    mIndex = 0;
    mPhase = eFadeIn;
    mPhaseTime = 0.0f;
    mAlpha = 0.0f;
    SetupQuad();
    return 1;
}

// Works out the size and corners of the current image, centred on the origin in the XZ plane. An
// image of 2048 by 1024 gets k = min(0.5, 0.75) = 0.5, so it is shown as 1024 by 512 with corners
// at x ±512 and z ±256.
void CLogo::SetupQuad()
{
    // Past the last image (or with none) there is nothing to show.
    if (IsOver()) return;
    const SImage& image = mImages[mIndex];
    float w = image.width, h = image.height;
    if (image.texture) {
        const float tw = static_cast<float>(image.texture->GetWidth());
        const float th = static_cast<float>(image.texture->GetHeight());
        if (w <= 0.0f || w > tw) w = tw;
        if (h <= 0.0f || h > th) h = th;
    }
    // An image larger than the interface is shrunk to fit it, keeping its shape.
    if (w > kInterfaceWidth || h > kInterfaceHeight) {
        const float k = std::min(kInterfaceWidth / w, kInterfaceHeight / h);
        w *= k;
        h *= k;
    }
    const float x = w * 0.5f, z = h * 0.5f;
    const std::uint32_t white = WhiteWithAlpha(mAlpha);
    // A strip: lower left, upper left, lower right, upper right.
    mQuad[0] = {-x, 0.0f, -z, white, 0.0f, image.vScale};
    mQuad[1] = {-x, 0.0f, z, white, 0.0f, 0.0f};
    mQuad[2] = {x, 0.0f, -z, white, image.uScale, image.vScale};
    mQuad[3] = {x, 0.0f, z, white, image.uScale, 0.0f};
}

int CLogo::Update(float seconds, int pollInput)
{
    if (IsOver()) return 0;
    if (pollInput && mInputSys) mInputSys->Update();

    // A click during the fade-out is ignored, otherwise it would start that fade again from full
    // alpha.
    if (mSkip && mPhase != eFadeOut && mInputSys && mInputSys->IsButton(0, qelcore::eKeyPressed)) {
        mPhase = eFadeOut;
        mPhaseTime = 0.0f;
        mAlpha = 1.0f;
    }

    // In this order within one call: a phase that ends hands over at once.
    if (mPhase == eFadeIn) {
        mPhaseTime += seconds;
        // A time of 0 takes this branch on the first call, so the division below never sees a zero
        // divisor. The fade-out is built the same way.
        if (mPhaseTime >= mTimePlus) {
            mPhase = eVisible;
            mAlpha = 1.0f;
            mPhaseTime = 0.0f;
        } else {
            // The square makes the fade start slowly: halfway through, alpha is 0.25 here and 0.75
            // in the fade-out.
            const float k = mPhaseTime / mTimePlus;
            mAlpha = k * k;
        }
    }
    if (mPhase == eVisible) {
        mPhaseTime += seconds;
        if (mPhaseTime >= mTimeVisible) {
            mPhase = eFadeOut;
            mPhaseTime = 0.0f;
            mAlpha = 1.0f;
        }
    }
    if (mPhase == eFadeOut) {
        mPhaseTime += seconds;
        if (mPhaseTime >= mTimeMinus) {
            ++mIndex;
            mAlpha = 0.0f;
            mPhase = eFadeIn;
            mPhaseTime = 0.0f;
            // Runs after the alpha and index are set, because the new quad takes its size from the
            // new image and its colour from mAlpha.
            SetupQuad();
        } else {
            const float k = mPhaseTime / mTimeMinus;
            mAlpha = 1.0f - k * k;
        }
    }

    if (IsOver()) return 0;
    const std::uint32_t color = WhiteWithAlpha(mAlpha);
    for (SVertex& v : mQuad) v.color = color;
    return 1;
}

// Indexes the image list and uses the render system unchecked; Render tests both before calling.
void CLogo::Draw()
{
    mRenderSys->SetTransformIdentity();
    qelcore::SMaterial zero;
    zero.Diffuse = zero.Ambient = zero.Specular = zero.Emissive = qelcore::SColor{0, 0, 0, 0};
    mRenderSys->SetMaterial(zero);
    mRenderSys->BindDeclaration(mDeclarationId);
    mRenderSys->BindRenderSeting(mSettingId, 1, 0);
    mRenderSys->BindTexture(0, mImages[mIndex].texture);
    mRenderSys->DrawPrimitiveUP(qelcore::ePrimTriangleStrip, 2, mQuad, static_cast<int>(sizeof(SVertex)));
}

int CLogo::Render(int inFrame)
{
    if (IsOver()) return 0;
    if (!mRenderSys) return 1;
    if (inFrame) {
        // The caller has already begun the frame, so there is no Clear, Begin or End on this path.
        // On the other one, a device that is not ready skips the drawing but the result is still
        // 1.
        Draw();
    } else if (mRenderSys->TestCooperativeLevel() >= 0) {
        mRenderSys->Clear();
        if (mRenderSys->Begin() >= 0) {
            Draw();
            mRenderSys->End();
        }
    }
    return 1;
}

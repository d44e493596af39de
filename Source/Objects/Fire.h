#pragma once
// Procedural fire: one textured quad whose texture the fire computes. A grid
// of heat values, one per texel, is stepped at a fixed rate: sparks are lit
// in a strip near the base, random cells cool and hand their heat to their
// neighbours, and every heat value is shown through a palette of colours.
// The quad takes the bounding box of a model of the scene's model file.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct SFireParams {
    qelmath::Vec3<float> position{};
    qelmath::Vec3<float> corners[4]{};
    float step = 0.0f;        // DeltaTime
    int useDefaultPalette = 0;
    int width = 0, height = 0; // TSizeX, TSizeY
    float sparkChance = 0.1f;  // KoefRand
    std::wstring renderSeting; // NameRender
    int cooling = 0;           // KoefUgasanie
    float alpha = 1.0f;
    std::wstring paletteTexture; // TexturePalitra
};

// One corner of the fire's quad (XYZTex1, 20 bytes).
struct SFireVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(SFireVertex) == 20, "fire vertices are 20 bytes");

class CFire : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMinSize = 16;
    static constexpr int kMaxStepsPerUpdate = 5;
    static constexpr int kDefaultPaletteSize = 100;

    explicit CFire(qelgame::CGameCore* core);
    ~CFire() override;
    CFire(const CFire&) = delete;
    CFire& operator=(const CFire&) = delete;

    using CBaseGeometryObject::Load;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;

    // 1 when the fire was built, 0 when not (logged).
    virtual int CreateFire(const SFireParams& params);
    // Taken only from 1 to 49.
    virtual void SetKoefUgasanie(int cooling);
    // The middle of the fire's base edge, where the sparks are lit.
    virtual qelmath::Vec3<float> GetFireCenter() const;

    // One simulation step (also run by Update, at most five times a call).
    void Step();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCooling() const { return mCooling; }
    float GetStep() const { return mStep; }
    float GetTime() const { return mTime; }
    float GetSparkChance() const { return mSparkChance; }
    const std::vector<int>& GetHeat() const { return mHeat; }
    const std::vector<std::uint32_t>& GetColors() const { return mColors; }
    const std::vector<std::uint32_t>& GetPalette() const { return mPalette; }
    const qelcore::CTexture& GetTexture() const { return mTexture; }
    const SFireVertex* GetQuad() const { return mQuad; }
    int GetRenderSeting() const { return mRenderSeting; }
    const std::wstring& GetModelFile() const { return mModelFile; }
    const std::wstring& GetModelName() const { return mModelName; }

    // The palette used without a palette texture: entries 0..9 transparent,
    // then red rising to full and green joining from entry 66 on.
    static std::vector<std::uint32_t> DefaultPalette();

private:
    // Copies the colours into the texture row by row.
    void UploadColors();
    void SetHeat(int cell, int heat);

    qelcore::CRenderSystem* mRenderSys = nullptr;
    SFireVertex mQuad[4]{};
    qelcore::CTexture mTexture;
    std::vector<int> mHeat;
    std::vector<std::uint32_t> mColors;
    std::vector<std::uint32_t> mPalette;
    float mStep = 0.0f;
    float mTime = 0.0f;
    int mWidth = 0, mHeight = 0;
    float mSparkChance = 0.1f;
    int mRenderSeting = -1;
    int mDeclaration = -1;
    int mCooling = 1;
    qelcore::SMaterial mMaterial;
    std::wstring mModelFile, mModelName;
};

/*
 * Two parallel arrays carry the simulation: a heat number for each cell and the colour that number
 * has in the palette, with SetHeat writing both together. Load turns XML attributes and a model's
 * box into SFireParams, and CreateFire builds the texture, quad, palette and cells from them, so
 * it must succeed before anything is stepped or drawn. Update turns frame time into whole calls of
 * Step and copies the colours to the texture once at the end. Render only draws the quad with
 * whatever was copied last. Release empties the arrays, which Update and Render take as the sign
 * to do nothing.
 */
#include "Objects/Fire.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cstring>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

// Mesh load flags of the fire's model: geometry and its textures.
constexpr qelgame::DWORD kMeshFlags = 3;

// The translation part of a transform.
V3 Translation(const M4& m) { return V3(m(3, 0), m(3, 1), m(3, 2)); }

} // namespace

CFire::CFire(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRenderSys(core ? core->GetRender() : nullptr) {}

CFire::~CFire() { CFire::Release(0); }

// The second ramp is raised before it is used and the first one after. Entry 10 therefore has
// alpha and red 105 (90 + 10 * 1.58), and entry 66 is the first with green, 7. Entry 98 has alpha
// and red 244 and green 240; entry 99 is skipped by the loop and copies it. Blue stays 0
// throughout.
std::vector<std::uint32_t> CFire::DefaultPalette()
{
    std::vector<std::uint32_t> palette(kDefaultPaletteSize, 0u);
    float a = 90.0f, b = 0.0f;
    for (int i = 0; i < kDefaultPaletteSize; ++i) {
        if (i >= 66) b = std::min(b + 7.28f, 254.0f);
        // Red and alpha follow the first ramp, green the second: dull red
        // embers turning yellow at the hottest.
        if (i >= 10 && i < kDefaultPaletteSize - 1) {
            const auto ra = static_cast<std::uint32_t>(a);
            const auto gb = static_cast<std::uint32_t>(b);
            palette[static_cast<std::size_t>(i)] = ra << 24 | ra << 16 | gb << 8;
        }
        a = std::min(a + 1.58f, 254.0f);
    }
    palette[kDefaultPaletteSize - 1] = palette[kDefaultPaletteSize - 2];
    return palette;
}

long CFire::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD)
{
    if (!HasDecorationInputs(mRenderSys, properties)) return E_FAIL;
    SFireParams params;
    std::wstring file = DecorationFile(properties, backFile);
    std::wstring model;
    if (!qelxml::ReadText(properties, "NameModel", model)) {
        LOG_ERROR(L"No_find attribute NameModel");
        return E_FAIL;
    }
    {
        qelcore::CMesh mesh;
        if (mRenderSys->LoadMesh(file.c_str(), mesh, model.c_str(), kMeshFlags) < 0) {
            LOG_ERROR(L"Load mesh for fire");
            return E_FAIL;
        }
        const qelmath::AABBox3<float>& box = mesh.GetBox();
        params.position = Translation(mesh.GetTransform());
        // The order of the corners matters: 0 and 1 form the top edge, 2 and 3 the base, and the
        // texture coordinates, GetFireCenter and the triangle strip rely on it. Since y goes from
        // min to max together with x, a box with depth gets a quad across its diagonal.
        params.corners[0] = V3(box.min.x, box.min.y, box.max.z);
        params.corners[1] = V3(box.max.x, box.max.y, box.max.z);
        params.corners[2] = V3(box.min.x, box.min.y, box.min.z);
        params.corners[3] = V3(box.max.x, box.max.y, box.min.z);
        // Makes the built-in palette the fallback: CreateFire drops it only after reading a
        // palette texture successfully.
        params.useDefaultPalette = 1;
        mesh.Release();
    }
    // Kept because the mesh itself is gone by now and LoadTransformForMesh has to open the same
    // model again.
    mModelFile = file;
    mModelName = model;

    params.step = 0.1f;
    qelxml::ReadFloat(properties, "DeltaTime", params.step);
    // With a step of 0 the time in Update would never run down, and each call would go to its
    // limit of steps.
    if (params.step <= 0.0f) params.step = 0.1f;
    params.width = params.height = kMinSize;
    qelxml::ReadInt(properties, "TSizeX", params.width);
    qelxml::ReadInt(properties, "TSizeY", params.height);
    // Step lights 16 cells side by side in row 2, so a narrower grid would put sparks outside
    // their row.
    params.width = std::max(params.width, kMinSize);
    params.height = std::max(params.height, kMinSize);
    qelxml::ReadFloat(properties, "KoefRand", params.sparkChance);
    if (params.sparkChance <= 0.0f) params.sparkChance = 0.1f;
    params.cooling = 1;
    qelxml::ReadInt(properties, "KoefUgasanie", params.cooling);
    params.cooling = std::max(params.cooling, 1);
    qelxml::ReadFloat(properties, "Alpha", params.alpha);
    params.alpha = std::clamp(params.alpha, 0.0f, 1.0f);
    params.renderSeting = kRsFire;
    qelxml::ReadText(properties, "NameRender", params.renderSeting);
    qelxml::ReadText(properties, "TexturePalitra", params.paletteTexture);

    if (!CreateFire(params)) {
        LOG_ERROR(L"Init fire from xml.");
        return E_FAIL;
    }
    return 0;
}

// Takes step, cooling, spark chance and alpha as given; Load is where they are brought into range.
// Only the size is checked again here.
int CFire::CreateFire(const SFireParams& params)
{
    if (!mRenderSys) {
        LOG_ERROR(L"Null render system.");
        return 0;
    }
    if (params.width < kMinSize || params.height < kMinSize) return 0;
    mWidth = params.width;
    mHeight = params.height;
    mSparkChance = params.sparkChance;
    // Lets the fire be built anew over an earlier one, whose texture may have had another size.
    mTexture.Release();
    if (mRenderSys->CreateTexture(mWidth, mHeight, 1, 0, qelcore::kD3DFMT_A8R8G8B8, qelcore::kD3DPOOL_MANAGED,
                                  mTexture) < 0) {
        LOG_ERROR(L"Create texture fire");
        return 0;
    }
    // Texture row 0 lies along the base (the last two corners).
    static constexpr float kU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The top edge stops just short of 1, so it still falls inside the last row: with 64 rows,
    // 0.99 is at 63.36.
    static constexpr float kV[4] = {0.99f, 0.99f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        mQuad[i] = SFireVertex{params.corners[i].x, params.corners[i].y, params.corners[i].z, kU[i], kV[i]};
    mStep = mTime = 0.0f;

    int useDefault = params.useDefaultPalette;
    mPalette.clear();
    if (!params.paletteTexture.empty()) {
        qelcore::CTexture palette;
        if (mRenderSys->LoadTexture(params.paletteTexture.c_str(), palette, true, false) < 0) {
            useDefault = 1;
        } else if (palette.GetFormat() == qelcore::kD3DFMT_A8R8G8B8) {
            // A texture in another format is not converted. It leaves mPalette empty, and the
            // caller's choice of the default palette stands.
            int pitch = 0;
            const auto* bits = static_cast<const std::uint8_t*>(palette.LockRect(0, &pitch, 0));
            if (bits) {
                const int w = palette.GetWidth(), h = palette.GetHeight();
                mPalette.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                // Copied row by row because the pitch can be wider than the pixels. Heat then
                // indexes the texels left to right, top to bottom, and the last texel is the
                // hottest colour.
                for (int row = 0; row < h; ++row)
                    std::memcpy(mPalette.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
                                bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch),
                                static_cast<std::size_t>(w) * 4);
                palette.UnlockRect(0);
                useDefault = 0;
            }
        }
        palette.Release();
    }
    if (useDefault) mPalette = DefaultPalette();
    // Reached when the caller did not ask for the default palette and the texture gave no texels.
    // Step needs at least one entry to index.
    if (mPalette.empty()) return 0;

    const std::size_t cells = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight);
    // Cells begin with colour 0, not with palette entry 0; a cell takes its colour from the
    // palette once SetHeat first writes it.
    mHeat.assign(cells, 0);
    mColors.assign(cells, 0u);
    UploadColors();

    mStep = params.step;
    mTime = 0.0f;
    mCooling = params.cooling;
    mRenderSeting = mRenderSys->GetRenderSetingID(params.renderSeting.c_str());
    if (mRenderSeting == -1) {
        LOG_ERROR(L"No find render seting %ls", params.renderSeting.c_str());
        return 0;
    }
    mDeclaration = mRenderSys->GetDeclarationID(kDeclXYZTex1);
    if (mDeclaration == -1) {
        LOG_ERROR(L"No find declaration XYZTex1");
        return 0;
    }
    mMaterial = qelcore::SMaterial{};
    mMaterial.Diffuse = mMaterial.Ambient = qelcore::SColor{1.0f, 1.0f, 1.0f, params.alpha};
    mMaterial.Specular = mMaterial.Emissive = qelcore::SColor{0.0f, 0.0f, 0.0f, 0.0f};

    SetPosition3D(params.position);
    SetOrientationMatrix3D(M4::Identity());
    SetScale(1.0f);
    UpdateTempMatrix();
    return 1;
}

void CFire::SetKoefUgasanie(int cooling)
{
    // Values outside the range are ignored, not clamped. At 49 a cell of the default palette goes
    // out in three touches: 99, 50, 1, 0.
    if (cooling >= 1 && cooling <= 49) mCooling = cooling;
}

V3 CFire::GetFireCenter() const
{
    // Moved by the position only; orientation and scale are left out. The height y is that of the
    // position, not of the quad.
    return V3((mQuad[0].x + mQuad[1].x) * 0.5f + mPosition.x, mPosition.y, mQuad[2].z + mPosition.z);
}

void CFire::SetAlpha(float alpha)
{
    // An alpha out of range keeps the old one, where Load clamps instead.
    if (alpha < 0.0f || alpha > 1.0f) return;
    mMaterial.Diffuse.a = mMaterial.Ambient.a = alpha;
}

float CFire::GetAlpha() const { return mMaterial.Diffuse.a; }

// The one place that changes heat after creation, which keeps the two arrays in step. The heat
// must be a palette index; this holds because sparks start at the last entry and values only fall
// from there, stopping at 0.
void CFire::SetHeat(int cell, int heat)
{
    mHeat[static_cast<std::size_t>(cell)] = heat;
    mColors[static_cast<std::size_t>(cell)] = mPalette[static_cast<std::size_t>(heat)];
}

// Needs a built fire: Update checks for empty arrays, this method does not. It changes only
// mColors, so the texture shows the result after UploadColors.
void CFire::Step()
{
    mTime -= mStep;
    // A step draws a number for every cell: they come from a run of the
    // game's generator, the same numbers without a call for each.
    CGameRandRun rand;
    const int hottest = static_cast<int>(mPalette.size()) - 1;
    // The strip is 16 cells centred in row 2. At width 16 it covers columns 0 to 15 exactly, at
    // width 64 columns 24 to 39.
    for (int c = mWidth / 2 - 8; c <= mWidth / 2 + 7; ++c)
        if (rand.NextFloat() < mSparkChance) SetHeat(2 * mWidth + c, hottest);

    // One cell in 16 on average is touched (its number AND 0x311 is 0):
    // the numbers are drawn a batch at a time and the touched cells of a
    // batch picked out first, then handled in order, so that cells changed
    // earlier in the pass are seen by the later ones.
    const int cells = mWidth * mHeight;
    constexpr int kBatch = 256;
    int draws[kBatch];
    int touched[kBatch];
    for (int first = 0; first < cells; first += kBatch) {
        const int n = std::min(kBatch, cells - first);
        rand.Fill(draws, n);
        int count = 0;
        for (int i = 0; i < n; ++i) {
            // The index is written every time but kept only when count moves on, which avoids a
            // branch. As count never exceeds i, the write stays inside the batch.
            touched[count] = first + i;
            count += (draws[i] & 0x311) == 0 ? 1 : 0;
        }
        for (int t = 0; t < count; ++t) {
            const int k = touched[t];
            // Heat is tested here and not while picking, since an earlier cell of this pass may
            // have lit or cooled this one. Cold cells are skipped so that they do not spread zeros
            // over burning neighbours.
            if (mHeat[static_cast<std::size_t>(k)] < 1) continue;
            // With cooling 1, a cell at 99 drops to 98 and gives 98 to the cell below and the two
            // above, and 95 to each side. The values replace what was there, even when the
            // neighbour was hotter.
            const int heat = std::max(mHeat[static_cast<std::size_t>(k)] - mCooling, 0);
            SetHeat(k, heat);
            if (k >= mWidth) SetHeat(k - mWidth, heat);
            // This limit and the next stop one row early, so heat climbs no higher than the second
            // row from the top. The top row is never lit and keeps its starting colour.
            if (k < cells - 2 * mWidth) SetHeat(k + mWidth, heat);
            if (k < cells - 3 * mWidth) SetHeat(k + 2 * mWidth, heat);
            // Sideways heat is 3 lower than upward heat, so the flame fades faster across than
            // along its height.
            const int side = std::max(heat - 3, 0);
            const int column = k % mWidth;
            if (column != 0) SetHeat(k - 1, side);
            // Neither k + 1 nor k + 2 starts a row.
            if (column != mWidth - 1 && column != mWidth - 2) SetHeat(k + 1, side);
        }
    }
}

void CFire::UploadColors()
{
    int pitch = 0;
    auto* bits = static_cast<std::uint8_t*>(mTexture.LockRect(0, &pitch, 0));
    // When the lock fails the texture keeps its former picture, and the next upload brings it up
    // to date.
    if (!bits) return;
    const std::size_t row = static_cast<std::size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                    mColors.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth), row);
    mTexture.UnlockRect(0);
}

long CFire::Update(float dt, qelgame::CMouseCursor*)
{
    if (mHeat.empty() || mColors.empty() || mPalette.empty()) return 0;
    mTime += dt;
    int steps = 0;
    // Time left over is carried on: with a step of 0.1, a dt of 0.25 runs two steps and keeps
    // 0.05. With a dt of 1, five steps run and the remaining 0.5 is dropped.
    while (mStep <= mTime) {
        Step();
        if (++steps == kMaxStepsPerUpdate) {
            mTime = 0.0f; // a long frame does not pile up steps for the next ones
            break;
        }
    }
    // One upload serves all the steps of the call, as only the last state gets drawn.
    if (steps > 0) UploadColors();
    return 0;
}

long CFire::Render()
{
    if (!mRenderSys || mHeat.empty()) return 0;
    mRenderSys->SetTransform(qelcore::eTransformWorld, GetTempMatrix3D());
    mRenderSys->SetMaterial(mMaterial);
    mRenderSys->BindDeclaration(mDeclaration);
    mRenderSys->BindRenderSeting(mRenderSeting, 1, 0);
    mRenderSys->BindTexture(0, mTexture);
    // Four corners make two triangles, 0-1-2 and 1-2-3. They are passed straight from mQuad, so
    // there is no vertex buffer to keep or release.
    mRenderSys->DrawPrimitiveUP(qelcore::ePrimTriangleStrip, 2, mQuad, static_cast<int>(sizeof(SFireVertex)));
    return 0;
}

long CFire::Release(int flags)
{
    mHeat.clear();
    mColors.clear();
    mPalette.clear();
    mTexture.Release();
    // Without the names LoadTransformForMesh stops after its base call, so a released fire does
    // not open its model again.
    mModelFile.clear();
    mModelName.clear();
    return CBaseGeometryObject::Release(flags);
}

void CFire::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (mModelFile.empty() || mModelName.empty() || !mRenderSys) return;
    qelcore::CMesh mesh;
    if (mRenderSys->LoadMesh(mModelFile.c_str(), mesh, mModelName.c_str(), kMeshFlags) < 0) {
        LOG_ERROR(L"Load mesh for fire");
        return;
    }
    // The translation of the stored transform is the fire's position
    // already; the location keeps the rest, so a reset leaves the fire where
    // its model is.
    M4 location = mesh.GetTransform();
    location(3, 0) = location(3, 1) = location(3, 2) = 0.0f;
    SetLocationMatrix3D(location);
    mesh.Release();
}

/*
 * Drives a lightning flash from one running timer. Loading from XML fills up to ten model slots
 * and draws the first interval, timer position and strength at random. Update moves the timer on
 * and, once it passes the interval, plays the sound, sets the timer to zero and has DrawNext pick
 * new values. Render asks PulseAlpha for a model's alpha in four successive windows, so from 0.8
 * units after a start the models stay dark until the next flash.
 */
#include "Objects/ROMolnia.h"

#include "Objects/Decoration.h"
#include "qelcore/InputSystem.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr qelgame::DWORD kModelFlag = 8;
constexpr const wchar_t* kRsOverlay = L"MT_TEXTURE_ALPHA_SMOOTH_OVERLAY";

// The pulse windows of a flash, in timer units.
constexpr float kStrikeEnd = 0.2f;
constexpr float kFirstPulseEnd = 0.43f;
constexpr float kSecondPulseEnd = 0.57f;
constexpr float kAfterglowEnd = 0.8f;

// Case is ignored; checking the length first keeps the loop within both strings.
bool IsOverlay(const std::wstring& type)
{
    static const wchar_t* const word = L"OVERLAY";
    if (type.size() != 7) return false;
    for (std::size_t i = 0; i < 7; ++i)
        if (std::towupper(static_cast<wint_t>(type[i])) != static_cast<wint_t>(word[i])) return false;
    return true;
}

} // namespace

CROMolnia::CROMolnia(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROMolnia::~CROMolnia() { CROMolnia::Release(0); }

long CROMolnia::Release(int)
{
    // Nulling the slots makes a second Release harmless. mCount is left as it was, so the loops
    // over it rely on their null checks.
    for (qelgame::CStaticObject3D*& m : mModels) {
        delete m;
        m = nullptr;
    }
    return 0;
}

void CROMolnia::DrawNext()
{
    // Both values are linear draws between their limits: with Time1 2, Time2 6 and a draw of 0.25,
    // the next interval is 3.
    mInterval = mTime1 + DecoRandom() * (mTime2 - mTime1);
    mIntensity = mAlpha1 + DecoRandom() * (mAlpha2 - mAlpha1);
}

long CROMolnia::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    mCount = 0;
    std::wstring file = backFile ? backFile : L"";
    if (properties) {
        qelxml::ReadText(properties, "FileModel", file);
        if (TiXmlElement* base = qelxml::FirstChildElementUpper(properties, "BaseProperties")) {
            qelxml::ReadFloat(base, "Time1", mTime1);
            qelxml::ReadFloat(base, "Time2", mTime2);
            qelxml::ReadFloat(base, "Alpha1", mAlpha1);
            qelxml::ReadFloat(base, "Alpha2", mAlpha2);
            qelxml::ReadFloat(base, "TimeKoef", mTimeKoef);
        }
        // The name lives in a buffer of 30 characters: a longer one is cut.
        if (TiXmlElement* sound = qelxml::FirstChildElementUpper(properties, "Sound"))
            if (qelxml::ReadText(sound, "File", mSound) && mSound.size() > kSoundChars - 1) mSound.resize(kSoundChars - 1);
        qelcore::CRenderSystem* rs = mCore ? mCore->GetRender() : nullptr;
        for (TiXmlElement* obj = qelxml::IterateChildrenElementUpper(properties, "Obj", nullptr);
             obj && mCount < kMaxModels; obj = qelxml::IterateChildrenElementUpper(properties, "Obj", obj)) {
            // A slot is used up even when its model fails to load, so an index keeps following the
            // order of the "Obj" elements; PulseAlpha depends on this when it singles out index 3.
            const int slot = mCount;
            std::wstring name, type;
            if (qelxml::ReadText(obj, "Model", name)) {
                auto* model = new qelgame::CStaticObject3D(mCore);
                if (model->LoadModel(file.c_str(), name.c_str(), flags | kModelFlag, 0)) mModels[slot] = model;
                else delete model;
            }
            if (qelxml::ReadText(obj, "Type", type) && IsOverlay(type) && mModels[slot]) {
                const int id = rs ? rs->GetRenderSetingID(kRsOverlay) : -1;
                qelcore::CMesh* mesh = mModels[slot]->GetMesh();
                for (int part = 0; part < mesh->GetCountSubMesh(); ++part) mesh->SetRenderSeting(part, id);
                mModels[slot]->SetRender2D(0);
            }
            qelxml::ReadFloat(obj, "Alpha", mModelAlpha[slot]);
            qelxml::ReadInt(obj, "IsMoln", mAfterglow[slot]);
            ++mCount;
        }
    }
    // The first flash comes somewhere in the first interval, not at once.
    mInterval = mTime1 + DecoRandom() * (mTime2 - mTime1);
    mTimer = DecoRandom() * mInterval;
    mIntensity = mAlpha1 + DecoRandom() * (mAlpha2 - mAlpha1);
    return 0;
}

long CROMolnia::Update(float dt, qelgame::CMouseCursor*)
{
    qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    // Raising the timer to the interval lets the addition below carry it over, so the flash starts
    // in this same call. The test is strict, so a step of zero does not start it yet.
    if (input && input->IsVKey(kFlashKey, qelcore::eKeyReleased) && HasSound()) mTimer = mInterval;
    mTimer += mTimeKoef * dt;
    if (mTimer > mInterval) {
        if (HasSound() && mCore && mCore->GetSound()) mCore->GetSound()->Play(mSound.c_str(), 0.0f, 0);
        mTimer = 0.0f;
        DrawNext();
    }
    return 0;
}

float CROMolnia::PulseAlpha(int window, int model, float t) const
{
    switch (window) {
    case 0:
        return t < kStrikeEnd ? mObjectAlpha : -1.0f;
    // A parabola that is 0 at both ends and 1 in the middle, at t = 0.215. At t = 0.1, u is about
    // 0.23 and g about 0.71. Model 3 gets twice that, capped at 1, so it reaches full strength
    // sooner and holds it longer.
    case 1: {
        if (!(t < kFirstPulseEnd)) return -1.0f;
        const float u = t / kFirstPulseEnd;
        float g = 4.0f * u * (1.0f - u);
        if (model == 3) g = std::min(2.0f * g, 1.0f);
        return mModelAlpha[model] * g * mIntensity * mObjectAlpha;
    }
    case 2: {
        if (!(t > kFirstPulseEnd && t < kSecondPulseEnd)) return -1.0f;
        const float v = (t - kFirstPulseEnd) / (kSecondPulseEnd - kFirstPulseEnd);
        return mModelAlpha[model] * 4.0f * v * (1.0f - v) * mIntensity * mObjectAlpha;
    }
    // Starts at half strength and fades in a straight line to nothing: t = 0.685 is halfway, so w
    // is 0.25. Models without "IsMoln" stay dark here.
    case 3: {
        if (!(t > kSecondPulseEnd && t < kAfterglowEnd) || !mAfterglow[model]) return -1.0f;
        const float w = (1.0f - (t - kSecondPulseEnd) / (kAfterglowEnd - kSecondPulseEnd)) * 0.5f;
        return mModelAlpha[model] * w * mIntensity * mObjectAlpha;
    }
    default:
        return -1.0f;
    }
}

long CROMolnia::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the models
    // With windows as the outer loop, the strike pass over the models is finished before the first
    // pulse begins. Below 0.2 both apply, and a model is drawn twice in one frame.
    for (int window = 0; window < 4; ++window)
        for (int i = 0; i < mCount; ++i) {
            if (!mModels[i]) continue;
            const float alpha = PulseAlpha(window, i, mTimer);
            if (alpha < 0.0f) continue;
            mModels[i]->GetMesh()->SetAlpha(alpha);
            mModels[i]->Render();
        }
    return 0;
}

int CROMolnia::Load(qelgame::DWORD flags)
{
    for (int i = 0; i < mCount; ++i)
        if (mModels[i]) mModels[i]->Load(flags);
    return 1;
}

int CROMolnia::UnLoad(qelgame::DWORD flags)
{
    for (int i = 0; i < mCount; ++i)
        if (mModels[i]) mModels[i]->UnLoad(flags);
    if (HasSound() && mCore && mCore->GetSound()) mCore->GetSound()->Stop(mSound.c_str(), 0.5f);
    return 1;
}

void CROMolnia::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    for (int i = 0; i < mCount; ++i)
        if (mModels[i]) mModels[i]->SetWorldMatrix3D(mWorld);
}

void CROMolnia::GetModelNames(std::vector<std::wstring>& names)
{
    names.clear();
    // Slots whose model failed to load are left out, so positions in the list need not match slot
    // indices.
    for (int i = 0; i < mCount; ++i)
        if (mModels[i]) names.push_back(mModels[i]->GetMesh()->GetNameModel());
}

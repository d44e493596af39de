/*
 * Runs a set of lightning models and one shared glow, which an XML element describes in order. The
 * XML Load builds the entries, Update rolls for flashes and fades them through mesh alpha, and
 * Render draws the entries in that order while they are lit. A glow entry holds a place in the
 * order and no model, since the glow itself sits in mGlow. Update and Render do nothing unless
 * mState is 1. The object owns its models, and Release frees them.
 */
#include "Objects/MolniiElektr.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr qelgame::DWORD kModelFlag = 8;
} // namespace

CMolniiElektr::CMolniiElektr(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

// The qualified call names this class's Release, the one a virtual call would reach from a
// destructor anyway.
CMolniiElektr::~CMolniiElektr() { CMolniiElektr::Release(0); }

// Puts the fields back to the values they have in a new object. The XML Load calls it first, so a
// second Load inherits nothing from the first.
long CMolniiElektr::Release(int flags)
{
    CBaseGeometryObject::Release(flags);
    for (SEntry& e : mEntries) delete e.model;
    mEntries.clear();
    delete mGlow;
    mGlow = nullptr;
    mFadeSpeed = mGlowFadeSpeed = 1.0f;
    mGlowIntensity = 0.0f;
    mThreshold = 0.5f;
    mGlowActive = 0;
    mGlowCount = 1;
    mSound.clear();
    mState = 0;
    mObjectAlpha = 1.0f;
    return 0;
}

long CMolniiElektr::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!properties) {
        QEL_LOG_ERROR(kMsgNullXml);
        return E_FAIL;
    }
    std::wstring file = backFile ? backFile : L"";
    qelxml::ReadText(properties, "NameFile", file);
    mFadeSpeed = mGlowFadeSpeed = 1.0f;
    mThreshold = 0.5f;
    if (qelxml::ReadFloat(properties, "speed_unv", mFadeSpeed)) mFadeSpeed = std::max(mFadeSpeed, 0.0f);
    if (qelxml::ReadFloat(properties, "speed_unv_zasv", mGlowFadeSpeed)) mGlowFadeSpeed = std::max(mGlowFadeSpeed, 0.0f);
    if (qelxml::ReadFloat(properties, "koef_rand", mThreshold)) mThreshold = std::max(mThreshold, 0.0f);
    // A value other than 1 leaves the object stopped until Restart.
    if (qelxml::ReadInt(properties, "State", mState)) mState = std::max(mState, 0);
    qelxml::ReadText(properties, "NameSound", mSound);

    qelcore::CRenderSystem* rs = mCore ? mCore->GetRender() : nullptr;
    // Returns a model the caller must store in mEntries or mGlow for Release to free, or null when
    // loading fails. Alpha 0 keeps it dark until Update flashes it.
    auto loadModel = [&](const std::wstring& name) -> qelgame::CStaticObject3D* {
        auto* model = new qelgame::CStaticObject3D(mCore);
        if (!model->LoadModel(file.c_str(), name.c_str(), flags | kModelFlag, 0)) {
            delete model;
            return nullptr;
        }
        model->GetMesh()->SetAlpha(0.0f);
        return model;
    };
    // These child names are matched exactly, in their case.
    for (TiXmlElement* child = properties->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* tag = child->Value();
        std::wstring name;
        if (std::strcmp(tag, "Molniya") == 0) {
            if (!qelxml::ReadText(child, "NameModel", name)) continue;
            // A lightning whose model fails to load gets no entry, so entries of kind 0 have a
            // model and Update uses it unchecked.
            if (qelgame::CStaticObject3D* model = loadModel(name)) mEntries.push_back({0, model, 0, 0.0f});
        } else if (std::strcmp(tag, "Zasvet") == 0) {
            // The place is taken before the model is loaded, so a glow that fails still leaves an
            // entry with a null model. That is why the loops over models test e.model.
            mEntries.push_back({1, nullptr, 0, 0.0f});
            if (!qelxml::ReadText(child, "NameModel", name)) continue;
            qelgame::CStaticObject3D* glow = loadModel(name);
            if (glow) {
                std::wstring render;
                if (qelxml::ReadText(child, "Render", render) && rs)
                    glow->GetMesh()->SetRenderSeting(0, rs->GetRenderSetingID(render.c_str()));
                // A later glow takes the place of an earlier one, which is
                // then neither drawn nor kept.
                delete mGlow;
                mGlow = glow;
            }
            qelxml::ReadInt(child, "CountRender", mGlowCount);
        }
    }
    return 0;
}

long CMolniiElektr::Update(float dt, qelgame::CMouseCursor*)
{
    if (mState != 1) return 0;
    bool flashed = false;
    for (SEntry& e : mEntries) {
        if (e.kind != 0) continue;
        const float r = DecoRandom();
        // The roll is made once per Update whatever dt is, so more updates mean more flashes. A
        // higher koef_rand makes them rarer. A lit lightning can flash again, which returns it to
        // full intensity.
        if (r > mThreshold) {
            e.active = 1;
            e.intensity = 1.0f;
            e.model->GetMesh()->SetAlpha(mObjectAlpha);
            flashed = true;
            if (!mSound.empty() && mCore && mCore->GetSound()) mCore->GetSound()->Play(mSound.c_str(), 0.0f, 1);
        } else if (e.active) {
            // With speed_unv 2 and dt 0.1 a flash loses 0.2 per Update and is dark after about
            // five. An entry that has just flashed skips this and starts fading on the next
            // Update.
            e.intensity -= mFadeSpeed * dt;
            if (e.intensity <= 0.0f) {
                e.intensity = 0.0f;
                e.active = 0;
            }
            e.model->GetMesh()->SetAlpha(mObjectAlpha * e.intensity);
        }
    }
    if (!mGlow) return 0;
    // One flash among the lightnings is enough to relight the glow, so it starts to fade only in
    // an Update without flashes.
    if (flashed) {
        mGlowActive = 1;
        mGlowIntensity = 1.0f;
        mGlow->GetMesh()->SetAlpha(mObjectAlpha);
    } else if (mGlowActive) {
        mGlowIntensity -= mGlowFadeSpeed * dt;
        if (mGlowIntensity <= 0.0f) {
            mGlowIntensity = 0.0f;
            mGlowActive = 0;
        }
        mGlow->GetMesh()->SetAlpha(mObjectAlpha * mGlowIntensity);
    }
    return 0;
}

long CMolniiElektr::Render()
{
    if (mState != 1) return 0;
    GetTempMatrix3D(); // hands a changed placement on to the models
    for (const SEntry& e : mEntries) {
        if (e.kind == 0) {
            if (e.active) e.model->Render();
        } else if (mGlow && mGlowActive) {
            // Repeated draws lay the glow over itself. A count of 0 or less draws nothing.
            for (int i = 0; i < mGlowCount; ++i) mGlow->Render();
        }
    }
    return 0;
}

int CMolniiElektr::Load(qelgame::DWORD flags)
{
    for (SEntry& e : mEntries)
        if (e.model) e.model->Load(flags);
    if (mGlow) mGlow->Load(flags);
    return 1;
}

int CMolniiElektr::UnLoad(qelgame::DWORD flags)
{
    for (SEntry& e : mEntries)
        if (e.model) e.model->UnLoad(flags);
    if (mGlow) mGlow->UnLoad(flags);
    return 1;
}

void CMolniiElektr::LoadTransformForMesh()
{
    for (SEntry& e : mEntries)
        if (e.model) e.model->LoadTransformForMesh();
    if (mGlow) mGlow->LoadTransformForMesh();
    CBaseGeometryObject::LoadTransformForMesh();
}

// Mesh alpha is intensity times object alpha: 0.6 and 0.5 give 0.3. While stopped the value is
// just stored, and the next flash picks it up.
void CMolniiElektr::SetAlpha(float alpha)
{
    mObjectAlpha = std::clamp(alpha, 0.0f, 1.0f);
    if (mState != 1) return;
    for (SEntry& e : mEntries)
        if (e.model && e.active) e.model->GetMesh()->SetAlpha(e.intensity * mObjectAlpha);
    if (mGlow && mGlowActive) mGlow->GetMesh()->SetAlpha(mGlowIntensity * mObjectAlpha);
}

// Leaves mState alone, so Stop and Restart set it themselves.
void CMolniiElektr::Darken()
{
    for (SEntry& e : mEntries) {
        if (!e.model) continue;
        e.intensity = 0.0f;
        e.active = 0;
        e.model->GetMesh()->SetAlpha(0.0f);
    }
    if (mGlow) mGlow->GetMesh()->SetAlpha(0.0f);
    mGlowActive = 0;
    mGlowIntensity = 0.0f;
}

void CMolniiElektr::Stop(int)
{
    Darken();
    mState = 0;
}

void CMolniiElektr::Restart(int force)
{
    // A running object restarted without force keeps its flashes and their fading as they are.
    if (force || mState != 1) Darken();
    mState = 1;
}

void CMolniiElektr::UpdateTempMatrix()
{
    // The base call comes first because mTemp, read below, is what it brings up to date.
    CBaseGeometryObject::UpdateTempMatrix();
    for (SEntry& e : mEntries)
        if (e.model) e.model->SetWorldMatrix3D(mTemp);
    if (mGlow) mGlow->SetWorldMatrix3D(mTemp);
}

// Appends to the caller's list without clearing it, with the glow's name last whatever its place
// in the drawing order.
void CMolniiElektr::GetModelNames(std::vector<std::wstring>& names)
{
    for (const SEntry& e : mEntries)
        if (e.model) names.push_back(e.model->GetMesh()->GetNameModel());
    if (mGlow) names.push_back(mGlow->GetMesh()->GetNameModel());
}

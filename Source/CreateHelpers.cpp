// Creation helpers of Utils.h: engine objects made on the game's core with
// the game's logging convention.
#include "Container.h"
#include "EngineGlobals.h"
#include "Utils.h"
#include "qelgame/Models.h"
#include "sparvex/ParticleEffect.h"

// The caller owns the returned model. This loader reports failure as 0, unlike the triangle model
// below, where failure is negative; the two tests must not be swapped.
qelgame::CStaticObject3D* LoadModel(const wchar_t* file, const wchar_t* objectName, unsigned flags)
{
    auto* model = new qelgame::CStaticObject3D(g_GameCore);
    if (model->LoadModel(file, objectName, flags, 0) == 0) {
        LOG_ERROR(L"load model %ls failed", objectName ? objectName : L"");
        delete model;
        return nullptr;
    }
    return model;
}

// The caller owns the result; on failure the half-made object is deleted and null comes back, so
// callers must test for it.
qelgame::CTriangleObject3D* LoadTModel(const wchar_t* file, const wchar_t* objectName, unsigned flags)
{
    auto* model = new qelgame::CTriangleObject3D(g_GameCore);
    if (model->LoadModel(file, objectName, flags, 0) < 0) {
        LOG_ERROR(L"load Tmodel %ls failed", objectName ? objectName : L"");
        delete model;
        return nullptr;
    }
    return model;
}

qelmath::Vec3<float> GetPosFromT(const wchar_t* file, const wchar_t* objectName)
{
    // The model lives on the stack just long enough to read its position, so nothing is left to
    // free. A failed load gives a default vector, which a caller cannot tell from a real position
    // of that value.
    qelgame::CTriangleObject3D model(g_GameCore);
    if (model.LoadModel(file, objectName, 8, 0) < 0) {
        LOG_ERROR(L"GetPosFromT load Tmodel %ls failed", objectName ? objectName : L"");
        return {};
    }
    return model.GetPosition3D();
}

Sparvex::CParticleEffect* CreateParticleEffect(const wchar_t* file, unsigned flags)
{
    auto* effect = new Sparvex::CParticleEffect(g_GameCore);
    if (!effect->LoadEffect(file, 0, nullptr, flags)) {
        LOG_WARNING(L"effect %ls init failed", file ? file : L"");
        delete effect;
        return nullptr;
    }
    // The effect is handed over stopped, so the caller decides when it plays.
    effect->Stop(1);
    return effect;
}

qelgame::CGUIForm* LoadForm(const wchar_t* file)
{
    auto* form = new qelgame::CGUIForm(g_GameCore, nullptr);
    if (form->Load(file, 11) < 0) {
        LOG_ERROR(L"%ls load failed", file ? file : L"");
        delete form;
        return nullptr;
    }
    return form;
}

// Works as LoadForm does, but makes a CContainer so that its per-child drawing records are used.
CContainer* LoadContainer(const wchar_t* file)
{
    auto* form = new CContainer(g_GameCore, nullptr);
    if (form->Load(file, 11) < 0) {
        LOG_ERROR(L"%ls load failed", file ? file : L"");
        delete form;
        return nullptr;
    }
    return form;
}

/*
 * Plays an animation by showing one of several separate models at a time. The frames come from a
 * "Frames" list, from numbered model names or from an animation document, and all of them are kept
 * loaded and placed alike. mTime runs from 0 to 1 over the whole animation: Update moves it
 * according to mMode, and ChooseFrame turns it into mFrameIndex, which Render and HitTest use.
 * mFrames and mBaseScales must stay the same length, as they are indexed together.
 */
#include "Objects/SimpleFrameAnim.h"

#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderTypes.h"
#include "qelgame/Models.h"

#include <cmath>
#include <cstring>
#include <cwchar>

// Shared by all animations and keyed by texture name. An entry may hold null, so users test the
// pointer first.
std::map<std::wstring, qelcore::CTexture*> g_FrameAnimTextures;

// The base class is given no core; the real one is kept in mFrameCore and passed to the models
// created here.
CSimpleFrameAnim::CSimpleFrameAnim(qelgame::CGameCore* core)
    : qelgame::CBaseGeometryObject(nullptr, 0), mFrameCore(core)
{
}

CSimpleFrameAnim::~CSimpleFrameAnim() { CSimpleFrameAnim::ClearFrames(); }

qelgame::CStaticObject3D* CSimpleFrameAnim::GetFrame(int i) const
{
    // The range check also covers an empty animation, whose mFrameIndex is 0, so callers need only
    // test for null.
    if (i < 0 || i >= static_cast<int>(mFrames.size())) return nullptr;
    return mFrames[size_t(i)];
}

qelgame::CStaticObject3D* CSimpleFrameAnim::CurrentFrame() const { return GetFrame(mFrameIndex); }

// --- engine operations -----------------------------------------------------------

int CSimpleFrameAnim::Load(DWORD flags)
{
    for (auto* frame : mFrames) frame->Load(flags);
    // This goes over the whole shared map, so loading one animation also loads textures named by
    // others; UnLoad reaches just as far.
    for (auto& [name, texture] : g_FrameAnimTextures)
        if (texture) texture->Load();
    return 1;
}

int CSimpleFrameAnim::UnLoad(DWORD flags)
{
    for (auto* frame : mFrames) frame->UnLoad(flags);
    for (auto& [name, texture] : g_FrameAnimTextures)
        if (texture) texture->UnLoad();
    return 1;
}

long CSimpleFrameAnim::Load(TiXmlElement* element, const wchar_t* file, DWORD flags)
{
    // The old frames go before the element is checked, so a null element leaves an empty
    // animation.
    ClearFrames();
    if (!element) return 0;

    if (TiXmlElement* frames = qelxml::FirstChildElementUpper(element, "Frames")) {
        LoadFrame(frames);
    } else {
        std::wstring templateName;
        int count = 0;
        if (qelxml::ReadText(element, "TemplateModelName", templateName) &&
            qelxml::ReadInt(element, "NumOfFrames", count)) {
            // The 12 spare characters leave room for the number added to the name and its
            // terminator. A name that is too long only skips the frames; the settings below are
            // still read.
            if (templateName.size() + 12 >= kMaxNameLength) {
                LOG_ERROR(L"frame animation template name too long: %ls", templateName.c_str());
                count = 0;
            }
            if (count > kMaxTemplateFrames) {
                LOG_WARNING(L"frame animation %ls: %i frames, only %i are read", templateName.c_str(), count,
                            kMaxTemplateFrames);
                count = kMaxTemplateFrames;
            }
            for (int i = 1; i <= count; ++i) {
                wchar_t name[kMaxNameLength];
                // Numbers start at 1 and have at least two digits: a template "run" gives "run01",
                // "run12" and "run100".
                std::swprintf(name, kMaxNameLength, L"%ls%.2d", templateName.c_str(), i);
                auto* frame = new qelgame::CStaticObject3D(mFrameCore);
                if (frame->LoadModel(file, name, 9, 0) == 0) {
                    // A frame that fails to load is left out, so the animation gets shorter
                    // instead of holding a gap.
                    delete frame;
                    continue;
                }
                mFrames.push_back(frame);
                mBaseScales.emplace_back(1.0f, 1.0f, 1.0f);
            }
        }
    }

    if (const TiXmlAttribute* onStart = qelxml::FindUpper(element, "OnStart")) {
        const std::string word = onStart->Value();
        mStartMode = -1;
        // Play and its relatives start the mode and also return it, so mStartMode records what
        // Stop has to go back to. An unknown word leaves -1, meaning no start mode.
        if (word == "Play") mStartMode = Play();
        else if (word == "PlayBack") mStartMode = PlayBack();
        else if (word == "PlayLoop") mStartMode = PlayLoop();
        else if (word == "PlayLoopUpDown") mStartMode = PlayLoopUpDown();
    } else {
        int infinity = 0;
        if (!qelxml::ReadInt(element, "Infinity", infinity)) mStartMode = -1;
        else if (infinity == 1) mStartMode = PlayLoop();
        else if (infinity == 2) mStartMode = PlayLoopUpDown();
    }
    float speed = mSpeed;
    if (qelxml::ReadFloat(element, "SetFactorSpeed", speed)) SetFactorSpeed(speed);
    if (qelxml::FindUpper(element, "Smooth"))
        for (auto* frame : mFrames) frame->SetRender2D(0);

    Load(flags | 8);
    return 0;
}

long CSimpleFrameAnim::Render()
{
    // The frames need the current matrix before one of them is drawn.
    if (mDirty) UpdateTempMatrix();
    if (qelgame::CStaticObject3D* frame = CurrentFrame()) frame->Render();
    return 0;
}

long CSimpleFrameAnim::Update(float seconds, qelgame::CMouseCursor*)
{
    // The speed counts whole animations per second: at 0.5, one pass takes two seconds.
    const float v = mSpeed * seconds;
    switch (mMode) {
    case ePlay:
        mTime += v;
        if (mTime > 1.0f) {
            mTime = 1.0f;
            mMode = eStopped;
        }
        break;
    case ePlayBack:
        mTime -= v;
        if (mTime < 0.0f) {
            mTime = 0.0f;
            mMode = eStopped;
        }
        break;
    case ePlayLoop:
        mTime += v;
        // An mTime of 1.2 becomes -0.2 here and the clamp after the switch makes it 0, so the loop
        // depends on that clamp.
        if (mTime > 1.0f) mTime = 1.0f - mTime; // starts again at 0: the overshoot is dropped
        break;
    case ePlayLoopUpDown:
        mTime += mForward ? v : -v;
        if (mTime > 1.0f) {
            mForward = !mForward;
            // The overshoot is reflected: 1.2 turns into 0.8 moving backwards, and below zero -0.1
            // turns into 0.1 moving forwards.
            mTime = 2.0f - mTime;
        } else if (mTime < 0.0f) {
            mForward = !mForward;
            mTime = -mTime;
        }
        break;
    default: break;
    }
    if (!(mTime >= 0.0f)) mTime = 0.0f; // also a time that is not a number
    if (mTime > 1.0f) mTime = 1.0f;
    // Runs in the stopped mode too, which is how a time set by StopAtStart or StopAtEnd reaches
    // mFrameIndex.
    ChooseFrame();
    return 0;
}

void CSimpleFrameAnim::ChooseFrame()
{
    const int n = static_cast<int>(mFrames.size());
    if (n == 0) {
        mFrameIndex = 0;
        return;
    }
    // Rounds to the nearest of n - 1 steps. With 5 frames, an mTime of 0.4 gives 1.6 and so index
    // 2; the first and last frames are shown for half as long as the others.
    const float x = mTime * static_cast<float>(n - 1);
    const float whole = std::trunc(x);
    int index = static_cast<int>(whole);
    if (x - whole >= 0.5f) ++index;
    if (index > n - 1) index = n - 1;
    if (index < 0) index = 0;
    mFrameIndex = index;
}

void CSimpleFrameAnim::SetAlpha(float alpha)
{
    qelgame::CBaseGeometryObject::SetAlpha(alpha);
    for (auto* frame : mFrames) frame->SetAlpha(alpha);
}

void CSimpleFrameAnim::Stop(int)
{
    mTime = 0.0f;
    // Goes back to the mode chosen at load, so an animation that loops from the start keeps
    // looping after Stop; StopAt is what really halts it.
    mMode = mStartMode == -1 ? eStopped : mStartMode;
    // With zero seconds nothing advances, but the frame is chosen at once instead of at the next
    // update.
    Update(0.0f, nullptr);
}

void CSimpleFrameAnim::UpdateTempMatrix()
{
    qelgame::CBaseGeometryObject::UpdateTempMatrix();
    // Each frame gets the matrix, not just the visible one, so changing frames needs no further
    // work.
    for (auto* frame : mFrames) frame->SetWorldMatrix3D(mTemp);
}

// --- placement -------------------------------------------------------------------

void CSimpleFrameAnim::SetPosition3D(const V3& p)
{
    for (auto* frame : mFrames) frame->SetPosition3D(p);
    // The hit models move with the frames so that HitTest matches what is drawn.
    for (auto* hit : mHitFrames) hit->SetPosition3D(p);
}

void CSimpleFrameAnim::SetPositionX3D(float x)
{
    for (auto* frame : mFrames) frame->SetPositionX3D(x);
    for (auto* hit : mHitFrames) hit->SetPositionX3D(x);
}

void CSimpleFrameAnim::SetPositionZ3D(float z)
{
    for (auto* frame : mFrames) frame->SetPositionZ3D(z);
    for (auto* hit : mHitFrames) hit->SetPositionZ3D(z);
}

void CSimpleFrameAnim::SetDirection3D(const V3& d)
{
    for (auto* frame : mFrames) frame->SetDirection3D(d);
}

void CSimpleFrameAnim::SetUp3D(const V3& u)
{
    for (auto* frame : mFrames) frame->SetUp3D(u);
}

CSimpleFrameAnim::V3 CSimpleFrameAnim::GetPosition3D() const
{
    // The first frame speaks for all, since the setters place them alike.
    return mFrames.empty() ? V3() : mFrames.front()->GetPosition3D();
}

void CSimpleFrameAnim::SetScale(const V3& s)
{
    for (size_t i = 0; i < mFrames.size(); ++i) {
        // The base scale keeps a mirrored frame mirrored: a scale of 2 on a base of -1 gives -2. Y
        // is left alone.
        mFrames[i]->SetScaleX(s.x * mBaseScales[i].x);
        mFrames[i]->SetScaleZ(s.z * mBaseScales[i].z);
    }
}

CSimpleFrameAnim::V3 CSimpleFrameAnim::GetScale() const
{
    return mFrames.empty() ? V3(1.0f, 1.0f, 1.0f) : mFrames.front()->GetScale();
}

// --- own operations ----------------------------------------------------------------

int CSimpleFrameAnim::GetPlayMode() const { return mMode; }

int CSimpleFrameAnim::Play()
{
    // Calling this while it is already playing does not restart it; from another mode it begins at
    // the first frame.
    if (mMode != ePlay) {
        mMode = ePlay;
        mTime = 0.0f;
    }
    return ePlay;
}

int CSimpleFrameAnim::PlayBack()
{
    if (mMode != ePlayBack) {
        mMode = ePlayBack;
        // Backward play begins at the end and counts down to 0.
        mTime = 1.0f;
    }
    return ePlayBack;
}

int CSimpleFrameAnim::PlayLoop()
{
    // mTime is kept, so the loop carries on from the current place.
    mMode = ePlayLoop;
    return ePlayLoop;
}

int CSimpleFrameAnim::PlayLoopUpDown()
{
    mMode = ePlayLoopUpDown;
    return ePlayLoopUpDown;
}

void CSimpleFrameAnim::StopAt(int where)
{
    if (where == 1) StopAtEnd();
    else if (where == 2) StopAtStart();
    else mMode = eStopped;
}

void CSimpleFrameAnim::StopAtStart()
{
    mMode = eStopped;
    mTime = 0.0f;
}

void CSimpleFrameAnim::StopAtEnd()
{
    mMode = eStopped;
    mTime = 1.0f;
}

void CSimpleFrameAnim::SetFramesScale(float s)
{
    for (size_t i = 0; i < mFrames.size(); ++i) {
        // The factor replaces the earlier scale rather than multiplying it, so calling this twice
        // with 2 still gives 2.
        mFrames[i]->SetScaleX(s * mBaseScales[i].x);
        mFrames[i]->SetScaleZ(s * mBaseScales[i].z);
    }
}

void CSimpleFrameAnim::SetFactorSpeed(float speed) { mSpeed = speed; }

int CSimpleFrameAnim::HitTest(const V3& point)
{
    if (mFrameIndex < 0 || mFrameIndex >= static_cast<int>(mFrames.size())) return 0;
    // Hit models are paired with frames by index, so both lists need the same order. A frame
    // without a partner counts as not hit.
    if (mFrameIndex >= static_cast<int>(mHitFrames.size())) return 0;
    float value = 0.0f;
    return mHitFrames[size_t(mFrameIndex)]->PickOrthoPointY(point, value) ? 1 : 0;
}

void CSimpleFrameAnim::GetFrameNames(std::vector<std::wstring>& names)
{
    names.clear();
    for (auto* frame : mFrames) names.push_back(frame->GetMesh()->GetNameModel());
}

void CSimpleFrameAnim::LoadFrames(const wchar_t* path)
{
    ClearFrames();
    TiXmlDocument doc;
    // A failed load is logged and leaves the animation empty; the play state below is still reset.
    if (!path || !qelxml::LoadDocument(doc, path)) {
        LOG_ERROR(L"Load %ls", path ? path : L"");
    } else if (TiXmlElement* root = doc.RootElement(); root && std::strcmp(root->Value(), "Animation") == 0) {
        if (TiXmlElement* frames = root->FirstChildElement("Frames")) LoadFrame(frames);
        TiXmlElement* hits = root->FirstChildElement("hitFrames");
        const char* hitFile = hits ? hits->Attribute("FileName") : nullptr;
        if (hitFile) {
            const std::wstring file = qelcore::Utf8ToWide(hitFile);
            for (TiXmlElement* child = hits->FirstChildElement(); child; child = child->NextSiblingElement()) {
                const char* model = child->Attribute("ModelName");
                if (!model) continue;
                auto* hit = new qelgame::CTriangleObject3D(mFrameCore);
                if (hit->LoadModel(file.c_str(), qelcore::Utf8ToWide(model).c_str(), 9, 0) < 0) {
                    delete hit;
                    continue;
                }
                // Only the presence of "FlipX" counts, not its value.
                if (child->Attribute("FlipX")) hit->SetScaleX(-1.0f);
                mHitFrames.push_back(hit);
            }
        }
    }
    // The play state is reset so that a position in the old animation is not applied to the new
    // frames.
    mTime = 0.0f;
    mMode = eStopped;
    mFrameIndex = 0;
    mForward = true;
}

void CSimpleFrameAnim::LoadFrame(TiXmlElement* frames)
{
    if (!frames) return;
    if (const char* fileName = frames->Attribute("FileName")) {
        const std::wstring file = qelcore::Utf8ToWide(fileName);
        for (TiXmlElement* child = frames->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // Children are picked by this attribute, whatever their tag; those without it are
            // passed over.
            const char* model = child->Attribute("ModelName");
            if (!model) continue;
            const std::wstring name = qelcore::Utf8ToWide(model);
            if (name.size() >= kMaxNameLength) {
                LOG_ERROR(L"frame name too long in %ls", file.c_str());
                continue;
            }
            auto* frame = new qelgame::CStaticObject3D(mFrameCore);
            if (frame->LoadModel(file.c_str(), name.c_str(), 9, 0) == 0) {
                delete frame;
                continue;
            }
            V3 base(1.0f, 1.0f, 1.0f);
            if (child->Attribute("FlipX")) {
                frame->SetScaleX(-1.0f);
                // Remembered because SetScale and SetFramesScale overwrite the model's scale and
                // would lose the mirroring.
                base.x = -1.0f;
            }
            mFrames.push_back(frame);
            mBaseScales.push_back(base);
        }
    }
    if (frames->Attribute("Smooth"))
        for (auto* frame : mFrames) frame->SetRender2D(0);
}

int CSimpleFrameAnim::ClearFrames()
{
    // The animation owns its models, so pointers obtained from GetFrame or CurrentFrame are dead
    // after this.
    for (auto* frame : mFrames) delete frame;
    for (auto* hit : mHitFrames) delete hit;
    mFrames.clear();
    mHitFrames.clear();
    mBaseScales.clear();
    return 0;
}

void CSimpleFrameAnim::RenderFrameWithTexture(const wchar_t* textureName)
{
    qelgame::CStaticObject3D* frame = CurrentFrame();
    if (!frame) return;
    // Looking up an unknown name adds a null entry to the shared map, and an empty texture is then
    // set. The texture is not put back after drawing.
    qelcore::CTexture*& texture = g_FrameAnimTextures[textureName ? textureName : L""];
    if (!frame->GetMesh()->Empty()) frame->GetMesh()->SetTexture(0, 0, texture ? *texture : qelcore::CTexture());
    if (mDirty) UpdateTempMatrix();
    frame->Render();
}

void CSimpleFrameAnim::RenderFrameAt(const M4& matrix)
{
    qelgame::CStaticObject3D* frame = CurrentFrame();
    if (!frame) return;
    // Bypasses the object's own matrix. The frame keeps this one until UpdateTempMatrix hands out
    // mTemp again.
    frame->SetWorldMatrix3D(matrix);
    frame->Render();
}

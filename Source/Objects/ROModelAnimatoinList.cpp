/*
 * Shows a still model and from time to time plays one of up to ten animations in its place. Load
 * reads the models, the animations and the limits of the pause between them. Update either runs
 * the current animation until it ends or counts the pause down and starts another one picked by
 * ChooseAnimation. mCurrent links Update and Render: -1 means the still model is shown, any other
 * value is the slot being played. The slots of mNames and mAnims belong together by index.
 */
#include "Objects/ROModelAnimatoinList.h"

#include "GameRandom.h"
#include "Objects/Decoration.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/AnimModels.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cwchar>

namespace {
constexpr qelgame::DWORD kModelFlags = 8;
constexpr qelgame::DWORD kAnimFlags = 3;
// A "Click" mark of this value keeps its animation out of the random choice.
constexpr int kClickExcluded = 2;
} // namespace

CROModelAnimatoinList::CROModelAnimatoinList(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROModelAnimatoinList::~CROModelAnimatoinList() { CROModelAnimatoinList::Release(0); }

long CROModelAnimatoinList::Release(int)
{
    mStill.reset();
    // mCount and mCurrent keep their values. GetAnim returns null for the emptied slots, and
    // Update, Render and ChooseAnimation all test for that.
    for (auto& anim : mAnims) anim.reset();
    return 0;
}

qelgame::CModelAnimation3D* CROModelAnimatoinList::GetAnim(int index) const
{
    return index >= 0 && index < kMaxAnims ? mAnims[static_cast<std::size_t>(index)].get() : nullptr;
}

const wchar_t* CROModelAnimatoinList::GetAnimName(int index) const
{
    return index >= 0 && index < kMaxAnims ? mNames[index] : L"";
}

long CROModelAnimatoinList::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    if (!properties) return 0;
    int smooth = 0;
    qelxml::ReadInt(properties, "Smooth", smooth);
    const std::wstring scene = backFile ? backFile : L"";

    bool placed = false;
    qelmath::Vec3<float> position{};
    qelcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
    std::wstring name;
    if (TiXmlElement* pos = qelxml::FirstChildElementUpper(properties, "Pos");
        pos && render && qelxml::ReadText(pos, "NameModel", name)) {
        qelmath::Mat4<float> transform;
        qelmath::AABBox3<float> box;
        // The name must yield both a transform and a box to count as placed, though only the
        // translation of the transform is used afterwards.
        if (render->GetMatrixTransform(transform, scene.c_str(), name.c_str()) >= 0 &&
            render->GetAABBox(box, scene.c_str(), name.c_str()) >= 0) {
            position = qelmath::Vec3<float>(transform(3, 0), transform(3, 1), transform(3, 2));
            placed = true;
        }
    }

    if (TiXmlElement* model = qelxml::FirstChildElementUpper(properties, "Model")) {
        if (qelxml::ReadText(model, "NameModel", name)) {
            std::wstring file = scene;
            qelxml::ReadText(model, "FileModel", file);
            mStill = std::make_unique<qelgame::CStaticObject3D>(mCore);
            if (!mStill->LoadModel(file.c_str(), name.c_str(), flags | kModelFlags, 0)) mStill.reset();
        }
        // The pause limits belong to the "Model" element but are read even when it names no model.
        qelxml::ReadFloat(model, "T1", mT1);
        qelxml::ReadFloat(model, "T2", mT2);
    }

    mCount = 0;
    qelgame::CModelAnimationManager* manager = mCore ? mCore->GetAnimModelManager() : nullptr;
    // Room for ten: the ones after them are not read.
    for (TiXmlElement* anim = qelxml::IterateChildrenElementUpper(properties, "Anim", nullptr);
         anim && mCount < kMaxAnims; anim = qelxml::IterateChildrenElementUpper(properties, "Anim", anim)) {
        // The slot is used up even when the animation does not load: its name stays and its
        // pointer is null. mCount therefore counts elements read, not animations that can be
        // played.
        const int i = mCount;
        std::wstring text, file;
        qelxml::ReadText(anim, "Name", text);
        // Longer names are cut to kNameSize - 1 characters, which leaves room for the terminator.
        // The cut name is also the one used for loading and playing.
        const std::size_t n = std::min(text.size(), kNameSize - 1);
        std::wmemcpy(mNames[i], text.data(), n);
        mNames[i][n] = L'\0';
        // The file goes to the manager before LoadAnimation below, which is given only a name and
        // no file.
        if (manager && qelxml::ReadText(anim, "File", file)) manager->Load(file.c_str());
        int click = 0;
        // Only one click animation is remembered, so the last element with a nonzero mark wins.
        if (qelxml::ReadInt(anim, "Click", click) && click != 0) {
            mClickMark = click;
            mClickIndex = i;
        }
        auto model = std::make_unique<qelgame::CModelAnimation3D>(mCore);
        if (model->LoadAnimation(mNames[i], kAnimFlags, 0)) mAnims[static_cast<std::size_t>(i)] = std::move(model);
        ++mCount;
    }

    if (placed) {
        // The 2D switch is the reverse of "Smooth": 0 or no attribute gives 1, any other value
        // gives 0. It is set only when a position was found.
        const int twoD = smooth == 0 ? 1 : 0;
        if (mStill) {
            mStill->SetPosition3D(position);
            mStill->SetRender2D(twoD);
        }
        for (auto& anim : mAnims)
            if (anim) {
                anim->SetPosition3D(position);
                anim->SetRender2D(twoD);
            }
    }
    return 0;
}

int CROModelAnimatoinList::ChooseAnimation() const
{
    // Only animations that loaded can be played; a click animation marked 2
    // is left out while another one can be.
    std::vector<int> choice;
    for (int i = 0; i < mCount; ++i)
        if (mAnims[static_cast<std::size_t>(i)]) choice.push_back(i);
    // With slots 0, 1 and 2 loaded and slot 1 marked 2, the choice is between 0 and 2. If slot 1
    // is the only one loaded it stays, since removing it would leave nothing to play.
    if (mClickMark == kClickExcluded && choice.size() >= 2)
        choice.erase(std::remove(choice.begin(), choice.end(), mClickIndex), choice.end());
    // Must come before the modulo below, which would divide by zero on an empty list. GetAnim
    // turns the -1 into null.
    if (choice.empty()) return -1;
    return choice[static_cast<std::size_t>(GameRand()) % choice.size()];
}

long CROModelAnimatoinList::Update(float dt, qelgame::CMouseCursor*)
{
    // The countdown stands still while an animation plays, so the pause is measured from its end
    // and not from its start.
    if (mCurrent != -1) {
        if (qelgame::CModelAnimation3D* anim = GetAnim(mCurrent)) {
            anim->Update(dt, nullptr);
            if (anim->IsState() == 2) mCurrent = -1;
        }
        return 0;
    }
    mCountdown -= dt;
    if (mCountdown < 0.0f && mCount > 0) {
        // Limits of 2 and 6 with a draw of 0.25 give a pause of 3. It is drawn even if no
        // animation can be chosen; then the still model stays and the next attempt comes after
        // that pause.
        mCountdown = mT1 + DecoRandom() * (mT2 - mT1);
        mCurrent = ChooseAnimation();
        // mNames is indexed only after GetAnim has found an animation, so a choice of -1 never
        // reaches the array.
        if (qelgame::CModelAnimation3D* anim = GetAnim(mCurrent)) anim->Play(mNames[mCurrent], true, false, 0.0f);
    }
    return 0;
}

long CROModelAnimatoinList::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the models
    if (mCurrent != -1) {
        if (qelgame::CModelAnimation3D* anim = GetAnim(mCurrent)) anim->Render();
    } else if (mStill) {
        mStill->Render();
    }
    return 0;
}

int CROModelAnimatoinList::Load(qelgame::DWORD flags)
{
    if (mStill) return mStill->Load(flags);
    for (auto& anim : mAnims)
        if (anim) anim->Load(flags);
    // The pause is shortened by a further random factor, for example 3 * 0.5 = 1.5, so objects
    // with the same limits do not all start after a full pause.
    mCountdown = (mT1 + DecoRandom() * (mT2 - mT1)) * DecoRandom();
    mCurrent = -1;
    return 1;
}

int CROModelAnimatoinList::UnLoad(qelgame::DWORD flags)
{
    if (mStill) return mStill->UnLoad(flags);
    for (auto& anim : mAnims)
        if (anim) anim->UnLoad(flags);
    return 1;
}

void CROModelAnimatoinList::SetAlpha(float alpha)
{
    if (mStill) mStill->GetMesh()->SetAlpha(alpha);
    for (auto& anim : mAnims)
        if (anim) anim->SetAlpha(alpha);
}

void CROModelAnimatoinList::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    // The still model and all animations get the matrix, including those not playing, so that
    // whichever is shown next is already in place.
    if (mStill) mStill->SetWorldMatrix3D(mWorld);
    for (auto& anim : mAnims)
        if (anim) anim->SetWorldMatrix3D(mWorld);
}

void CROModelAnimatoinList::GetModelNames(std::vector<std::wstring>& names) const
{
    // The list is emptied first, so names passed in by the caller are lost. Only the still model
    // is reported, not the animations.
    names.clear();
    if (mStill) names.push_back(mStill->GetMesh()->GetNameModel());
}

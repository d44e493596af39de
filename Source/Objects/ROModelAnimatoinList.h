#pragma once
// A still model of the scene that, after random pauses, plays one of a list
// of named animations (animated models) once and then stands still again.
// An "Anim" with "Click" 2 is kept out of the random choice while there is
// another to play.
#include "qelgame/BaseObject.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; class CModelAnimation3D; }

class CROModelAnimatoinList : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxAnims = 10;
    static constexpr std::size_t kNameSize = 75; // terminator included

    explicit CROModelAnimatoinList(qelgame::CGameCore* core);
    ~CROModelAnimatoinList() override;
    CROModelAnimatoinList(const CROModelAnimatoinList&) = delete;
    CROModelAnimatoinList& operator=(const CROModelAnimatoinList&) = delete;

    int Load(qelgame::DWORD flags) override;
    // Always 0. "Anim" children past the tenth are not read.
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    void UpdateTempMatrix() override;

    // Empties the list, then names the still model when there is one.
    virtual void GetModelNames(std::vector<std::wstring>& names) const;

    qelgame::CStaticObject3D* GetStillModel() const { return mStill.get(); }
    int GetAnimCount() const { return mCount; }
    qelgame::CModelAnimation3D* GetAnim(int index) const;
    const wchar_t* GetAnimName(int index) const;
    int GetCurrent() const { return mCurrent; }
    float GetCountdown() const { return mCountdown; }
    int GetClickMark() const { return mClickMark; }
    int GetClickIndex() const { return mClickIndex; }

private:
    int ChooseAnimation() const;

    std::unique_ptr<qelgame::CStaticObject3D> mStill;
    float mCountdown = 0.0f;
    float mT1 = 1.0f, mT2 = 2.0f;
    int mCount = 0;
    std::array<std::unique_ptr<qelgame::CModelAnimation3D>, kMaxAnims> mAnims;
    wchar_t mNames[kMaxAnims][kNameSize] = {};
    int mCurrent = -1;
    int mClickMark = 0;
    int mClickIndex = 0;
};

#pragma once
// CSimpleFrameAnim: a flip-book. An ordered list of static models (the
// frames), one drawn at a time, chosen by a play time between 0 and 1, with
// optional pick models per frame (the hit frames) for mouse hits on the frame
// that is showing. It plays forward, backward, in a loop or back and forth at
// an adjustable speed (time units per second). Every transform given to it is
// passed on to every frame.
//
// Frame file (XML; element and attribute names match exactly, with case):
//   <Animation>
//     <Frames FileName="Data\Models\figure.qelm" Smooth="1">
//       <Frame ModelName="figure_01"/>
//       <Frame ModelName="figure_02" FlipX="1"/>
//     </Frames>
//     <hitFrames FileName="Data\Models\figure.qelt">
//       <Frame ModelName="figure_01_T"/>
//     </hitFrames>
//   </Animation>
// The children may have any tag. FlipX (present) mirrors the frame; Smooth
// (present) switches every frame's 2D mode off. Hit frame i belongs to frame i.
//
// Scene element (Properties; names without regard to case except inside
// Frames): a Frames child as above, or TemplateModelName + NumOfFrames for the
// frames "<template>01" .. of the given file; OnStart "Play", "PlayBack",
// "PlayLoop" or "PlayLoopUpDown" (exact words) starts that mode and makes it
// the start mode Stop() returns to; without OnStart, Infinity 1 loops and 2
// plays back and forth; SetFactorSpeed sets the speed; Smooth as above.
#include "qelgame/BaseObject.h"

#include <map>
#include <string>
#include <vector>

namespace qelcore { class CTexture; }
namespace qelgame { class CStaticObject3D; class CTriangleObject3D; }

// Textures shared by every frame animation, by name. A lookup of a missing
// name adds an entry without a texture; nothing else adds to it.
extern std::map<std::wstring, qelcore::CTexture*> g_FrameAnimTextures;

class CSimpleFrameAnim : public qelgame::CBaseGeometryObject {
public:
    using DWORD = qelgame::DWORD;
    using V3 = qelmath::Vec3<float>;
    using M4 = qelmath::Mat4<float>;

    enum EMode { eStopped = 0, ePlay = 1, ePlayBack = 2, ePlayLoop = 3, ePlayLoopUpDown = 4 };

    explicit CSimpleFrameAnim(qelgame::CGameCore* core);
    CSimpleFrameAnim(const CSimpleFrameAnim&) = delete;
    CSimpleFrameAnim& operator=(const CSimpleFrameAnim&) = delete;
    ~CSimpleFrameAnim() override;

    // Engine operations.
    int Load(DWORD flags) override; // every frame and every shared texture; 1
    // From a Properties element; the frames of a template come from file. 0.
    long Load(TiXmlElement* element, const wchar_t* file, DWORD flags) override;
    using qelgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    int UnLoad(DWORD flags) override;
    void SetAlpha(float alpha) override;
    // Back to time 0 in the start mode (stopped when there is none).
    void Stop(int flags = 0) override;
    void UpdateTempMatrix() override;

    // Placement goes to every frame (and the position to every hit frame).
    void SetPosition3D(const V3& p);
    void SetPositionX3D(float x);
    void SetPositionZ3D(float z);
    void SetDirection3D(const V3& d);
    void SetUp3D(const V3& u);
    V3 GetPosition3D() const;                // the first frame's; (0, 0, 0) without frames
    void SetScale(const V3& s);              // x and z times each frame's mirror; y kept
    V3 GetScale() const;                     // the first frame's; (1, 1, 1) without frames

    // Own operations.
    virtual int GetPlayMode() const;
    virtual int Play();           // from time 0 unless already playing forward; 1
    virtual int PlayBack();       // from time 1 unless already playing backward; 2
    virtual int PlayLoop();       // time kept; 3
    virtual int PlayLoopUpDown(); // time kept; 4
    virtual void StopAt(int where); // 1 at the end, 2 at the start, else where it is
    virtual void StopAtStart();
    virtual void StopAtEnd();
    virtual void SetFramesScale(float s);
    virtual void SetFactorSpeed(float speed);
    // 1 when the showing frame has a hit frame and the point hits it.
    virtual int HitTest(const V3& point);
    virtual void GetFrameNames(std::vector<std::wstring>& names);
    virtual void LoadFrames(const wchar_t* path);
    virtual void LoadFrame(TiXmlElement* frames);
    virtual int ClearFrames(); // 0
    virtual void RenderFrameWithTexture(const wchar_t* textureName);
    virtual void RenderFrameAt(const M4& matrix);

    int GetStartMode() const { return mStartMode; }
    float GetTime() const { return mTime; }
    float GetSpeed() const { return mSpeed; }
    int GetFrameIndex() const { return mFrameIndex; }
    bool GetForward() const { return mForward; }
    int GetFrameCount() const { return static_cast<int>(mFrames.size()); }
    int GetHitFrameCount() const { return static_cast<int>(mHitFrames.size()); }
    qelgame::CStaticObject3D* GetFrame(int i) const;

    // Template and frame names are refused from this length on.
    static constexpr size_t kMaxNameLength = 260;
    // At most this many template frames are tried.
    static constexpr int kMaxTemplateFrames = 1000;

private:
    void ChooseFrame();
    qelgame::CStaticObject3D* CurrentFrame() const;

    int mMode = eStopped;
    int mStartMode = -1;
    qelgame::CGameCore* mFrameCore = nullptr; // makes the frame models
    std::vector<qelgame::CStaticObject3D*> mFrames;      // owned
    std::vector<qelgame::CTriangleObject3D*> mHitFrames; // owned
    std::vector<V3> mBaseScales;                         // (-1, 1, 1) mirrored, else (1, 1, 1)
    float mTime = 0.0f;
    float mSpeed = 0.66f;
    int mFrameIndex = 0;
    bool mForward = true;
};

#pragma once
// Animated models and their animation descriptions.
//
// An animated model file (".qelx", made by tools/make_animmodels.py from a
// JSON source) holds rigid parts and named clips. A part is a mesh with a
// pivot (the point it turns about, in model space) and optionally a parent
// part it moves with; a clip gives each part keys of translation, rotation,
// scale and alpha over its length. Byte layout, little-endian throughout,
// strings as a u16 byte count then UTF-8:
//
//   "QELX" u32 version(1)
//   u32 parts, each: string name, i32 parent (-1 or an earlier part),
//       f32 pivot[3], string texture (empty = none), f32 colour[4] (rgba),
//       u32 vertices, each f32 x y z u v (relative to the pivot),
//       u32 indices (a multiple of 3), each u16
//   u32 clips, each: string name, f32 length (s), f32 blend (s),
//       u32 tracks, each: u32 part, u32 keys, each: f32 time,
//       f32 move[3], f32 turn[3] (radians about x, y, z), f32 scale[3], f32 alpha
//
// An animation description (Data/Animation/*.xml, read by
// CModelAnimationManager::Load) names the animations the game plays:
//
//   <Animations>
//     <Animation Name="lampa_kach" File="Data\Models\Anim\dhw_lampa.qelx" Clip="kach"/>
//   </Animations>
//
// Clip defaults to Name. Names are matched exactly. CModelAnimation3D
// loads by such a name (the model and its default clip) and plays by name:
// a described animation of the same model file, else a clip of the model.
#include "qelgame/Models.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qelgame {

// One key of a part's track.
struct SAnimKey {
    float time = 0.0f;
    qelmath::Vec3<float> move{};
    qelmath::Vec3<float> turn{};
    qelmath::Vec3<float> scale{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
};

struct SAnimPart {
    std::wstring name;
    int parent = -1;
    qelmath::Vec3<float> pivot{};
    std::wstring texture;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<qelcore::SVertex> vertices; // relative to the pivot
    std::vector<std::uint16_t> indices;
};

struct SAnimClip {
    std::wstring name;
    float length = 0.0f;
    float blend = 0.0f;
    std::vector<std::vector<SAnimKey>> tracks; // per part (empty: the rest pose)
};

struct SAnimModelFile {
    std::wstring file;
    std::vector<SAnimPart> parts;
    std::vector<SAnimClip> clips;
    qelmath::AABBox3<float> box; // of every part in the rest pose
    const SAnimClip* FindClip(std::wstring_view name) const;
    int ClipIndex(std::wstring_view name) const;
};

// Parses the bytes of an animated model file; null when they are not one
// (the reason is logged with fileName).
std::shared_ptr<const SAnimModelFile> ParseAnimModel(const std::uint8_t* data, std::size_t size,
                                                     const std::wstring& fileName);

class CModelAnimationManager {
public:
    struct SAnimation {
        std::wstring file; // the model file as the description names it
        std::wstring clip;
        std::shared_ptr<const SAnimModelFile> model;
    };

    // Loads an animation description file and every model it names; 0 when
    // the file is missing or malformed, or none of its animations loads.
    // A name described again keeps its first description.
    int Load(const wchar_t* file);
    bool Has(const std::wstring& name) const { return mAnims.count(name) > 0; }
    const SAnimation* Find(const std::wstring& name) const;
    void Release();

private:
    std::shared_ptr<const SAnimModelFile> Model(const std::wstring& file);

    std::map<std::wstring, SAnimation> mAnims;
    std::map<std::wstring, std::shared_ptr<const SAnimModelFile>> mModels; // by folded file name
};

class CModelAnimation3D : public CStaticObject3D {
public:
    explicit CModelAnimation3D(CGameCore* core = nullptr) : CStaticObject3D(core) {}
    ~CModelAnimation3D() override;

    // Loads the model of a described animation (through the core's
    // manager) and makes its clip the default one, at rest, in state 0;
    // 0 = failure (an unknown name, no core).
    int LoadAnimation(const wchar_t* name, DWORD flags = 3, int extra = 0);

    // Plays an animation by name. now: start at once (false: when the one
    // playing ends; at once when nothing plays). The second flag is not
    // used. speed: times the clip's own pace, 0 or less = 1. An empty name
    // started at once stops at the present pose (state 2); queued, it ends
    // the play when the animation before it ends. The callbacks are kept
    // for the callers and never called. A name the model does not know
    // changes nothing.
    void Play(const wchar_t* name, bool now = true, bool unused = false, float speed = 0.0f, void* a = nullptr,
              void* b = nullptr);
    void PlayLoop(const wchar_t* name, bool now = true, bool unused = false, float speed = 0.0f, void* a = nullptr,
                  void* b = nullptr);
    // The same, moving from the present pose into the animation over the
    // clip's blend time.
    void PlayBlend(const wchar_t* name, bool now = true, bool unused = false, float speed = 0.0f, void* a = nullptr,
                   void* b = nullptr);
    void PlayBlendLoop(const wchar_t* name, bool now = true, bool unused = false, float speed = 0.0f,
                       void* a = nullptr, void* b = nullptr);
    // Stops where it is (state 0) and forgets what was queued.
    void Stop(int flags = 0) override;
    // 0 idle (nothing played yet, or stopped), 1 playing, 2 finished.
    int IsState() const { return mState; }

    int Load(DWORD flags) override;
    int UnLoad(DWORD flags) override;
    long Render() override;
    long Update(float seconds, CMouseCursor* cursor) override;
    long ReInit() override;
    void LoadTransformForMesh() override;
    void SetRender2D(int on) override;
    using CStaticObject3D::SetAlpha;
    void SetAlpha(float alpha, const wchar_t* animName) { (void)animName; SetAlpha(alpha); }

    // What plays: the clip's name (empty when none), its time in seconds.
    const std::wstring& GetClipName() const;
    float GetTime() const { return mTime; }
    bool IsLooping() const { return mLoop; }
    bool IsBlending() const { return mBlendLength > 0.0f && mBlendTime < mBlendLength; }
    int GetPartCount() const { return static_cast<int>(mMeshes.size()); }
    // A part's pose now: its matrix in model space and its alpha.
    qelmath::Mat4<float> GetPartMatrix(int part) const;
    float GetPartAlpha(int part) const;
    const SAnimModelFile* GetModel() const { return mModel.get(); }

private:
    struct SPose {
        std::vector<SAnimKey> keys; // one per part
    };
    struct SQueued {
        bool set = false;
        int clip = -1; // -1: end the play
        bool loop = false, blend = false;
        float speed = 1.0f;
    };

    // -1 for the empty name, -2 for a name the model does not know.
    int ResolveClip(const wchar_t* name) const;
    void Start(const wchar_t* name, bool now, bool loop, bool blend, float speed);
    void Begin(int clip, bool loop, bool blend, float speed);
    void Sample(int clip, float time, SPose& out) const;
    void ComputePose();
    void ReleaseModel();

    std::shared_ptr<const SAnimModelFile> mModel;
    std::vector<qelcore::CMesh> mMeshes; // one per part
    std::wstring mDefaultClip;
    int mClip = -1;
    bool mLoop = false;
    float mSpeed = 1.0f;
    float mTime = 0.0f;
    int mState = 0;
    SQueued mQueued;
    SPose mFrom;         // the pose a blend starts from
    float mBlendTime = 0.0f, mBlendLength = 0.0f;
    SPose mPose;         // the pose drawn
    std::vector<qelmath::Mat4<float>> mPartMatrices;
};

} // namespace qelgame

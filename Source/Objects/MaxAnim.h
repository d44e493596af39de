#pragma once
// CMaxAnim: a baked keyframe animation of one static model. For every frame
// it holds the model's position, direction, up vector, scale, alpha, a
// texture-coordinate offset and, optionally, the positions of every vertex of
// the model's mesh; between two frames every value is blended linearly. It
// plays once (then stops and draws nothing), once and holds the last key, or
// in a loop. CMaxAnimChild can also be paused and stay drawn while stopped.
//
// Keys come from a binary ".anim" file when there is one, else from the XML
// export (root MaxAnimation, see MaxAnimXml.cpp). The binary name is made
// from the XML name: its text before the first "." + "." + node + ".anim",
// so "Data\Animation\meteorit.xaf" with the node "meteorit" is baked as
// "Data\Animation\meteorit.meteorit.anim".
//
// The ".anim" file, little endian (K keys, N vertices; tools/make_anim.py
// writes one from readable values):
//   int32 K, int32 frames per second, int32 ticks per frame,
//   int32 texture flag (nonzero: the keys' u, v offsets are applied), float32 length in seconds,
//   K key records of 64 bytes: float32 position x y z, direction x y z, up x y z,
//     scale x y z, alpha, 4 bytes without meaning, u offset, v offset,
//   int32 vertex flag, and when it is nonzero: int32 N, then for each key N
//     float32 triples x y z (the first three floats of each 24-byte vertex).
// A file whose counts need more bytes than it has is refused before anything
// is allocated, and the XML export is read instead.
//
// Scene element (the scene's "MAX_ANIM" objects; names without regard to case):
//   <Properties NameModel="meteorit" FileModel="Data\Models\dhw_meteor_01.qelm">
//     <Anim FileAnim="Data\Animation\meteorit.xaf" NameAnim="meteorit" Speed="1"/>
//   </Properties>
// Without FileModel the model comes from the scene's render file.
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

// One frame of the table.
struct SMaxAnimKey {
    qelmath::Vec3<float> position;
    qelmath::Vec3<float> direction;
    qelmath::Vec3<float> up;
    qelmath::Vec3<float> scale;
    float alpha = 0.0f;
    std::vector<qelmath::Vec3<float>> vertices; // empty: the key moves no vertex
    float u = 0.0f;
    float v = 0.0f;
};

// One key of an XML track (frame number in the frame table).
struct SMaxAnimChannelKey {
    int frame = 0;
    float value = 0.0f;             // alpha of a visibility key
    qelmath::Vec3<float> vector;    // scale of a scale key, position of a vertex key
    int beforeMode = 0;             // out-of-range mode, meaningful on the first key
    int afterMode = 0;              // meaningful on the last key
    float u = 0.0f;
    float v = 0.0f;
};

// Out-of-range modes of XML tracks.
enum EMaxAnimRange {
    eRangeNone = 0,
    eRangeConstant = 1,       // "constant"
    eRangeOscillate = 2,      // "oscillate"
    eRangeLoop = 3,           // "loop", "cycle"
    eRangeLinear = 4,         // "linear"
    eRangeRelativeRepeat = 5, // "relativeRepeat"
};

class CMaxAnim : public qelgame::CBaseGeometryObject {
public:
    using DWORD = qelgame::DWORD;
    using V3 = qelmath::Vec3<float>;

    // Play modes.
    enum EMode { eHeld = 1, ePlayOnce = 2, ePlayAndHold = 3, eLoop = 4, eStopped = 5 };

    explicit CMaxAnim(qelgame::CGameCore* core);
    CMaxAnim(const CMaxAnim&) = delete;
    CMaxAnim& operator=(const CMaxAnim&) = delete;
    ~CMaxAnim() override;

    // Engine operations. Load/UnLoad(flags) forward to the model (1 without one).
    int Load(DWORD flags) override;
    // The scene element above; 1 when the animation loaded, negative (the
    // engine's failure) when it did not or the Anim element is missing.
    long Load(TiXmlElement* element, const wchar_t* path, DWORD flags) override;
    using qelgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float seconds, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override; // drops the model and every key; 0
    int UnLoad(DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override; // the model gets alpha times the key's alpha
    void UpdateTempMatrix() override;    // the model is drawn under this object's matrix

    // Loads the object nameModel of fileModel (flags | 9) and the animation;
    // the result is the animation's (1 or 0): a model that does not load is
    // not a failure, the values still animate.
    int Init(const wchar_t* fileModel, const wchar_t* nameModel, const wchar_t* fileAnim, const wchar_t* nameAnim,
             DWORD flags);
    // The binary keys when that file exists and reads, else the XML export; 1 or 0.
    int LoadAnim(const wchar_t* fileAnim, const wchar_t* nameAnim);
    // One ".anim" file; 1, or 0 when it is missing, short or its counts do not fit.
    int LoadAnimBinary(const wchar_t* fileName);
    // The XML export's node (MaxAnimXml.cpp); 0 when the file does not load.
    int LoadAnimXml(const wchar_t* fileAnim, const wchar_t* nameAnim);
    // One node of the export; 1.
    int LoadAnimNode(TiXmlElement* node, bool withSamples, bool withControllers);
    // The keys of one animated vertex.
    void LoadVertexKeys(TiXmlElement* controller);
    // The binary name of an XML animation; empty when fileAnim has no text before a ".".
    static std::wstring BinaryName(const wchar_t* fileAnim, const wchar_t* nameAnim);

    // From the first key, at once: once, once and hold, looped.
    void Play();
    void PlayAndHold();
    void PlayLoop();
    void StopAnim(); // time kept
    // Held on the last key (its place, orientation, scale, alpha).
    void SetLastKey();
    // The position of the last blended update.
    V3* GetAnimPosition(V3* out) const;

    int GetPlayMode() const { return mMode; }
    float GetTime() const { return mTime; }
    float GetLength() const { return mLength; }
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }
    int GetFrameRate() const { return mFrameRate; }
    int GetTicksPerFrame() const { return mTicksPerFrame; }
    int GetKeyCount() const { return mKeyCount; }
    const SMaxAnimKey& GetKey(int i) const { return mKeys[size_t(i)]; }
    bool GetHasUV() const { return mHasUV != 0; }
    bool GetHasVertices() const { return mHasVertices != 0; }
    float GetU() const { return mU; }
    float GetV() const { return mV; }
    float GetKeyAlpha() const { return mKeyAlpha; }
    qelgame::CStaticObject3D* GetModel() const { return mModel; }
    qelgame::CStaticObject3D* GetCurrentModel() const { return mCurrentModel; }
    const std::vector<SMaxAnimChannelKey>& GetAlphaKeys() const { return mAlphaKeys; }
    const std::vector<SMaxAnimChannelKey>& GetScaleKeys() const { return mScaleKeys; }
    const std::vector<SMaxAnimChannelKey>& GetUKeys() const { return mUKeys; }
    const std::vector<SMaxAnimChannelKey>& GetVKeys() const { return mVKeys; }

protected:
    // The update of every animation; advance: whether the clock moves.
    long UpdateAnim(float seconds, bool advance);
    void ApplyTime();
    void DrawModel();
    bool LoadModelObject(const wchar_t* file, const wchar_t* name, DWORD flags);
    void ClearKeys();
    // XML reading (MaxAnimXml.cpp).
    void ReadTrack(TiXmlElement* controller, std::vector<SMaxAnimChannelKey>& keys, const char* keyElement,
                   int kind, const wchar_t* rangeMessage);
    int ClampFrame(int frame, const wchar_t* rangeMessage) const;
    void ExpandTracks();

    qelgame::CStaticObject3D* mModel = nullptr;        // owned
    qelgame::CStaticObject3D* mCurrentModel = nullptr; // the model drawn, moved and forwarded to
    qelgame::CGameCore* mGameCore = nullptr;
    int mFrameRate = 30;
    int mTicksPerFrame = 160;
    int mKeyCount = 0;
    std::vector<SMaxAnimKey> mKeys;
    float mKeyAlpha = 1.0f;
    std::vector<SMaxAnimChannelKey> mAlphaKeys, mScaleKeys, mUKeys, mVKeys;
    int mHasUV = 0;
    int mHasVertices = 0;
    float mU = 0.0f;
    float mV = 0.0f;
    float mTime = 0.0f;
    float mLength = 0.0f;
    V3 mPosition;
    int mMode = eStopped;
    float mSpeed = 1.0f;
};

class CMaxAnimChild : public CMaxAnim {
public:
    explicit CMaxAnimChild(qelgame::CGameCore* core);
    ~CMaxAnimChild() override;

    long Render() override; // also while stopped when shown-while-stopped
    long Update(float seconds, qelgame::CMouseCursor* cursor) override; // the clock stands while paused

    virtual void Pause();
    virtual void Resume();
    virtual bool IsPaused() const;
    virtual void SetShowWhenStopped(bool show);
    virtual bool GetShowWhenStopped() const;

private:
    bool mShowWhenStopped = false;
    bool mPaused = false;
};

// A new CMaxAnim on the game core with Init; null (logged with nameAnim) on failure.
CMaxAnim* LoadMaxAnim(const wchar_t* fileModel, const wchar_t* nameModel, const wchar_t* fileAnim,
                      const wchar_t* nameAnim, unsigned flags);

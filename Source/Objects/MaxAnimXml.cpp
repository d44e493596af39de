// The XML animation export read into a CMaxAnim's frame table: the fallback
// of CMaxAnim::LoadAnim when no baked ".anim" file exists.
//
//   <MaxAnimation>
//     <SceneInfo frameRate="30" ticksPerFrame="160"/>
//     <Node name="meteorit" parentNode="Scene Root">
//       <Samples count="2">
//         <S v="1 0 0  0 1 0  0 0 1  10 20 30"/>   four rows of three: axes, then translation
//         <S v="1 0 0  0 1 0  0 0 1  12 20 30"/>
//       </Samples>
//       <Controller name="meteorit Visibility" outOfRangeAfter="constant">
//         <Keys count="2"><Key t="0" v="0"/><Key t="1600" v="1"/></Keys>
//       </Controller>
//       <Controller name="meteorit Scale"><Keys count="1"><K t="0" v="1 1 1"/></Keys></Controller>
//       <Controller name="meteorit U Offset">
//         <Keys count="2"><Key t="0" v="0"/><Key t="160" v="0.5"/></Keys>
//       </Controller>
//       <Controller name="meteorit V Offset">...</Controller>   (the value is negated)
//       <Controller name="meteorit Vertex 12"><Keys count="2"><K t="0" v="x y z"/>...</Keys></Controller>
//     </Node>
//   </MaxAnimation>
//
// Element and attribute names match without regard to case; every other text
// exactly. The file's second and third components of every vector are
// exchanged (its z is up). A sample gives position (w9, w11, w10), direction
// (w3, w5, w4) and up (w6, w8, w7); the first row is not used. Track keys at
// tick t land on frame t / ticksPerFrame (clamped into the table, with a
// warning); between keys the values are blended, before the first and after
// the last key the track's outOfRangeBefore / outOfRangeAfter mode fills the
// table ("constant", "oscillate", "loop" or "cycle", "linear",
// "relativeRepeat"). A vertex track moves every mesh vertex that lies within
// 1 of its first key (positions in the mesh's own space, relative to the
// model's pivot). A node whose parentNode is another node (not "Scene Root")
// takes that node's tracks in place of its own.
#include "Objects/MaxAnim.h"

#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using V3 = qelmath::Vec3<float>;

enum ETrack { eTrackAlpha, eTrackScale, eTrackU, eTrackV };

constexpr std::uint32_t kMeshVertexBytes = 24;

// The numbers of a blank-separated text.
std::vector<float> Numbers(const char* text)
{
    std::vector<float> out;
    if (!text) return out;
    std::string word;
    for (const char* p = text;; ++p) {
        const bool blank = *p == 0 || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
        if (!blank) {
            word += *p;
            continue;
        }
        if (!word.empty()) out.push_back(qelxml::ParseFloat(word.c_str()));
        word.clear();
        if (*p == 0) break;
    }
    return out;
}

int RangeMode(const TiXmlAttribute* attr, int current)
{
    if (!attr) return current;
    const std::string text = attr->Value();
    if (text == "constant") return eRangeConstant;
    if (text == "oscillate") return eRangeOscillate;
    if (text == "loop" || text == "cycle") return eRangeLoop;
    if (text == "linear") return eRangeLinear;
    if (text == "relativeRepeat") return eRangeRelativeRepeat;
    return current;
}

float& Component(V3& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }
float Component(const V3& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }

// The channel of one track kind and component, in the frame table and in a track key.
float& FrameChannel(SMaxAnimKey& key, int track, int c)
{
    switch (track) {
    case eTrackAlpha: return key.alpha;
    case eTrackScale: return Component(key.scale, c);
    case eTrackU: return key.u;
    default: return key.v;
    }
}

float KeyChannel(const SMaxAnimChannelKey& key, int track, int c)
{
    switch (track) {
    case eTrackAlpha: return key.value;
    case eTrackScale: return Component(key.vector, c);
    case eTrackU: return key.u;
    default: return key.v;
    }
}

// Fills one channel of the frame table from a track of at least two keys in frame order.
void ExpandChannel(std::vector<SMaxAnimKey>& table, const std::vector<SMaxAnimChannelKey>& keys, int track, int c)
{
    const int count = static_cast<int>(table.size());
    if (count == 0 || keys.size() < 2) return;
    auto F = [&](int j) -> float& { return FrameChannel(table[size_t(j)], track, c); };
    auto value = [&](size_t i) { return KeyChannel(keys[i], track, c); };

    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const int a = keys[i].frame, b = keys[i + 1].frame;
        if (b == a) {
            // Two keys on one frame: the later one holds it.
            if (a >= 0 && a < count) F(a) = value(i + 1);
            continue;
        }
        for (int j = std::max(a, 0); j <= b && j < count; ++j) {
            const float s = float(j - a) / float(b - a);
            F(j) = (1.0f - s) * value(i) + s * value(i + 1);
        }
    }

    const int f0 = keys.front().frame, fl = keys.back().frame;
    const int span = fl - f0; // never negative: the keys are in frame order
    const float d = value(keys.size() - 1) - value(0);

    switch (keys.front().beforeMode) {
    case eRangeConstant:
        for (int j = f0 - 1; j >= 0; --j) F(j) = value(0);
        break;
    case eRangeOscillate: {
        int pos = f0, dir = 1;
        for (int j = f0 - 1; j >= 0; --j) {
            if (span > 0) {
                if (pos + dir > fl || pos + dir < f0) dir = -dir;
                pos += dir;
            }
            F(j) = F(pos);
        }
        break;
    }
    case eRangeLoop: {
        int pos = fl + 1;
        for (int j = f0 - 1; j >= 0; --j) {
            if (--pos < f0) pos = span > 0 ? fl - 1 : f0;
            F(j) = F(pos);
        }
        break;
    }
    case eRangeLinear: {
        const float slope = span > 0 ? F(f0 + 1) - F(f0) : 0.0f;
        for (int j = f0 - 1; j >= 0; --j) F(j) = F(j + 1) - slope;
        break;
    }
    case eRangeRelativeRepeat: {
        int pos = fl;
        for (int j = f0 - 1; j >= 0; --j) {
            if (--pos < f0) pos = std::max(fl - 2, f0);
            F(j) = F(pos) - d;
        }
        break;
    }
    default: break;
    }

    switch (keys.back().afterMode) {
    case eRangeConstant:
        for (int j = fl; j < count; ++j) F(j) = value(keys.size() - 1);
        break;
    case eRangeOscillate: {
        int pos = fl, dir = -1;
        for (int j = fl + 1; j < count; ++j) {
            if (span > 0) {
                if (pos + dir > fl || pos + dir < f0) dir = -dir;
                pos += dir;
            }
            F(j) = F(pos);
        }
        break;
    }
    case eRangeLoop:
    case eRangeRelativeRepeat: {
        const float offset = keys.back().afterMode == eRangeRelativeRepeat ? d : 0.0f;
        int pos = f0 - 1;
        for (int j = fl + 1; j < count; ++j) {
            if (++pos > fl) pos = span > 0 ? f0 + 1 : f0;
            F(j) = F(pos) + offset;
        }
        break;
    }
    case eRangeLinear: {
        const float slope = span > 0 ? F(fl) - F(fl - 1) : 0.0f;
        for (int j = fl + 1; j < count; ++j) F(j) = F(j - 1) + slope;
        break;
    }
    default: break;
    }
}

void SortByFrame(std::vector<SMaxAnimChannelKey>& keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SMaxAnimChannelKey& a, const SMaxAnimChannelKey& b) { return a.frame < b.frame; });
}

// Key elements of a Keys element: at most `count`, in document order, each
// with t and a v of `numbers` numbers (others are logged and skipped).
template <class Fill>
void ReadKeyElements(TiXmlElement* keysElement, const char* keyElement, int count, size_t numbers, Fill fill)
{
    int taken = 0;
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(keysElement, keyElement, nullptr); e && taken < count;
         e = qelxml::IterateChildrenElementUpper(keysElement, keyElement, e)) {
        const TiXmlAttribute* t = qelxml::FindUpper(e, "t");
        const std::vector<float> v = Numbers(qelxml::FindUpper(e, "v") ? qelxml::FindUpper(e, "v")->Value() : nullptr);
        if (!t || v.size() < numbers) {
            LOG_WARNING(L"animation key without its time or %i values skipped", int(numbers));
            continue;
        }
        fill(qelxml::IntValue(t), v);
        ++taken;
    }
}

} // namespace

int CMaxAnim::ClampFrame(int frame, const wchar_t* rangeMessage) const
{
    if (frame >= mKeyCount) {
        LOG_WARNING(L"%ls", rangeMessage);
        frame = mKeyCount - 1;
    }
    if (frame < 0) {
        LOG_WARNING(L"%ls", rangeMessage);
        frame = 0;
    }
    return frame;
}

int CMaxAnim::LoadAnimXml(const wchar_t* fileAnim, const wchar_t* nameAnim)
{
    TiXmlDocument doc;
    if (!fileAnim || !qelxml::LoadDocument(doc, fileAnim)) {
        LOG_ERROR(L"animation %ls %ls", fileAnim ? fileAnim : L"", qelxml::LoadFailure(doc).c_str());
        return 0;
    }
    TiXmlElement* root = doc.RootElement();
    if (!root || !qelcore::EqualNoCase(std::string_view(root->Value()), std::string_view("MaxAnimation"))) return 1;

    if (TiXmlElement* info = qelxml::FirstChildElementUpper(root, "SceneInfo")) {
        qelxml::ReadInt(info, "frameRate", mFrameRate);
        qelxml::ReadInt(info, "ticksPerFrame", mTicksPerFrame);
    }

    const std::wstring wanted = nameAnim ? nameAnim : L"";
    auto findNode = [&](const std::wstring& name) -> TiXmlElement* {
        for (TiXmlElement* node = qelxml::IterateChildrenElementUpper(root, "Node", nullptr); node;
             node = qelxml::IterateChildrenElementUpper(root, "Node", node)) {
            const TiXmlAttribute* attr = qelxml::FindUpper(node, "name");
            if (attr && qelxml::ValueUtf8(attr) == name) return node;
        }
        return nullptr;
    };

    TiXmlElement* node = findNode(wanted);
    if (!node) return 1;
    LoadAnimNode(node, true, true);
    std::wstring parent;
    qelxml::ReadText(node, "parentNode", parent);
    if (parent.size() >= 2 && parent != L"Scene Root") {
        // The parent's tracks apply to this node; its samples do not.
        if (TiXmlElement* parentNode = findNode(parent)) LoadAnimNode(parentNode, false, true);
    }
    return 1;
}

int CMaxAnim::LoadAnimNode(TiXmlElement* node, bool withSamples, bool withControllers)
{
    if (!node) return 1;
    TiXmlElement* samples = withSamples ? qelxml::FirstChildElementUpper(node, "Samples") : nullptr;
    if (samples) {
        int count = mKeyCount;
        qelxml::ReadInt(samples, "count", count);
        std::vector<TiXmlElement*> elements;
        for (TiXmlElement* s = qelxml::IterateChildrenElementUpper(samples, "S", nullptr); s;
             s = qelxml::IterateChildrenElementUpper(samples, "S", s))
            elements.push_back(s);
        if (count < 0) count = 0;
        if (size_t(count) > elements.size()) {
            // A frame table is only as long as the samples written for it.
            LOG_WARNING(L"animation samples: count %i but %i samples", count, int(elements.size()));
            count = static_cast<int>(elements.size());
        }
        std::vector<SMaxAnimKey> table(static_cast<size_t>(count));
        SMaxAnimKey held; // a sample that cannot be read holds the one before it
        held.direction = V3(0.0f, 0.0f, 1.0f);
        held.up = V3(0.0f, 1.0f, 0.0f);
        held.scale = V3(1.0f, 1.0f, 1.0f);
        held.alpha = 1.0f;
        for (int k = 0; k < count; ++k) {
            const TiXmlAttribute* v = qelxml::FindUpper(elements[size_t(k)], "v");
            const std::vector<float> w = Numbers(v ? v->Value() : nullptr);
            if (w.size() >= 12) {
                held.position = V3(w[9], w[11], w[10]);
                held.direction = V3(w[3], w[5], w[4]);
                held.up = V3(w[6], w[8], w[7]);
            } else {
                LOG_WARNING(L"animation sample %i without its twelve numbers", k);
            }
            table[size_t(k)] = held;
        }
        mKeys = std::move(table);
        mKeyCount = count;
        mHasVertices = 0;
        mLength = (mFrameRate > 0 && count > 0) ? float(count - 1) / float(mFrameRate) : 0.0f;
    }

    if (!withControllers) return 1;
    for (TiXmlElement* ctrl = qelxml::IterateChildrenElementUpper(node, "Controller", nullptr); ctrl;
         ctrl = qelxml::IterateChildrenElementUpper(node, "Controller", ctrl)) {
        std::wstring name;
        if (!qelxml::ReadText(ctrl, "name", name)) continue;
        std::vector<std::wstring> words;
        SplitString(name, L" ", words);
        if (words.empty()) continue;
        const std::wstring& last = words.back();
        const std::wstring before = words.size() >= 2 ? words[words.size() - 2] : std::wstring();
        if (last == L"Visibility") ReadTrack(ctrl, mAlphaKeys, "Key", eTrackAlpha, L"AnimKeyAlpha out of range");
        if (last == L"Scale") ReadTrack(ctrl, mScaleKeys, "K", eTrackScale, L"AnimKeyScale out of range");
        if (last == L"Offset" && before == L"U") ReadTrack(ctrl, mUKeys, "Key", eTrackU, L"AnimKeyU out of range");
        if (last == L"Offset" && before == L"V") ReadTrack(ctrl, mVKeys, "Key", eTrackV, L"AnimKeyV out of range");
        if (before == L"Vertex") LoadVertexKeys(ctrl);
    }
    ExpandTracks();
    return 1;
}

void CMaxAnim::ReadTrack(TiXmlElement* controller, std::vector<SMaxAnimChannelKey>& keys, const char* keyElement,
                         int kind, const wchar_t* rangeMessage)
{
    TiXmlElement* keysElement = qelxml::FirstChildElementUpper(controller, "Keys");
    if (!keysElement) return;
    int count = static_cast<int>(keys.size());
    const bool counted = qelxml::ReadInt(keysElement, "count", count);
    if (counted && (kind == eTrackU || kind == eTrackV)) mHasUV = 1;
    const int ticks = mTicksPerFrame > 0 ? mTicksPerFrame : 160;
    if (mTicksPerFrame <= 0) LOG_WARNING(L"animation with %i ticks per frame read at 160", mTicksPerFrame);

    std::vector<SMaxAnimChannelKey> track;
    const size_t numbers = kind == eTrackScale ? 3 : 1;
    ReadKeyElements(keysElement, keyElement, count, numbers, [&](int t, const std::vector<float>& v) {
        SMaxAnimChannelKey key;
        key.frame = ClampFrame(t / ticks, rangeMessage);
        switch (kind) {
        case eTrackAlpha: key.value = v[0]; break;
        case eTrackScale: key.vector = V3(v[0], v[2], v[1]); break;
        case eTrackU: key.u = v[0]; break;
        default: key.v = -v[0]; break;
        }
        track.push_back(key);
    });
    SortByFrame(track);
    if (track.size() > 1) {
        SMaxAnimChannelKey& first = track.front();
        SMaxAnimChannelKey& last = track.back();
        first.beforeMode = RangeMode(qelxml::FindUpper(controller, "outOfRangeBefore"), first.beforeMode);
        last.afterMode = RangeMode(qelxml::FindUpper(controller, "outOfRangeAfter"), last.afterMode);
    }
    keys = std::move(track);
}

void CMaxAnim::ExpandTracks()
{
    for (int c = 0; c < 1; ++c) ExpandChannel(mKeys, mAlphaKeys, eTrackAlpha, c);
    for (int c = 0; c < 3; ++c) ExpandChannel(mKeys, mScaleKeys, eTrackScale, c);
    ExpandChannel(mKeys, mUKeys, eTrackU, 0);
    ExpandChannel(mKeys, mVKeys, eTrackV, 0);
}

void CMaxAnim::LoadVertexKeys(TiXmlElement* controller)
{
    // Vertex tracks move the model's mesh: without a model there is nothing to move.
    if (!mModel) return;
    qelcore::CSubMesh* sub = mModel->GetMesh()->GetSubMesh(0);
    if (!sub) return;
    qelcore::CVertexBuffer* vb = sub->GetFirstVertexBuffer();
    const size_t vertexCount = static_cast<size_t>(sub->GetCountVertex());
    if (vb->GetStride() != kMeshVertexBytes || vertexCount == 0) {
        sub->Release();
        return;
    }
    auto positionOf = [](const std::uint8_t* bytes, size_t k) {
        float xyz[3];
        std::memcpy(xyz, bytes + k * kMeshVertexBytes, sizeof(xyz));
        return V3(xyz[0], xyz[1], xyz[2]);
    };

    if (!mHasVertices) {
        if (auto* bytes = static_cast<const std::uint8_t*>(vb->Lock())) {
            for (SMaxAnimKey& key : mKeys) {
                if (!key.vertices.empty()) continue;
                key.vertices.resize(vertexCount);
                for (size_t k = 0; k < vertexCount; ++k) key.vertices[k] = positionOf(bytes, k);
            }
            vb->Unlock();
        }
        mHasVertices = 1;
    }

    TiXmlElement* keysElement = qelxml::FirstChildElementUpper(controller, "Keys");
    if (!keysElement) {
        sub->Release();
        return;
    }
    int count = 0;
    qelxml::ReadInt(keysElement, "count", count);
    const int ticks = mTicksPerFrame > 0 ? mTicksPerFrame : 160;
    std::vector<SMaxAnimChannelKey> keys;
    ReadKeyElements(keysElement, "K", count, 3, [&](int t, const std::vector<float>& v) {
        SMaxAnimChannelKey key;
        key.frame = ClampFrame(t / ticks, L"AnimKeyVertex out of range");
        key.vector = V3(v[0], v[2], v[1]);
        keys.push_back(key);
    });
    SortByFrame(keys);

    const int frames = static_cast<int>(mKeys.size());
    if (keys.size() >= 2 && frames > 0) {
        if (auto* bytes = static_cast<const std::uint8_t*>(vb->Lock())) {
            for (size_t k = 0; k < vertexCount; ++k) {
                if ((positionOf(bytes, k) - keys.front().vector).LengthSq() >= 1.0f) continue;
                for (size_t i = 0; i + 1 < keys.size(); ++i) {
                    const int a = keys[i].frame, b = keys[i + 1].frame;
                    for (int j = std::max(a, 0); j <= b && j < frames; ++j) {
                        const float s = b == a ? 1.0f : float(j - a) / float(b - a);
                        std::vector<V3>& positions = mKeys[size_t(j)].vertices;
                        if (positions.size() < vertexCount) positions.resize(vertexCount);
                        positions[k] = keys[i].vector * (1.0f - s) + keys[i + 1].vector * s;
                    }
                }
            }
            vb->Unlock();
        }
    }
    sub->Release();
}

#pragma once
// Keyframe value tracks: a value played through time along a list of keys.
// Each key has a duration and a target, each drawn from a value source that
// is fixed, random between two bounds, or stepped; a key either glides from
// the previous value to its target over its duration (smooth) or jumps.
// One key list drives several independent players, numbered from 0 in the
// order Load() made them.
//
// Typical use (a light ray whose alpha wanders for ever):
//   CPPMoveSystemTimeOld<CPPValue<float>, float> track;
//   STrack key; key.duration = {random 1..2 s}; key.target = {random 0.2..0.8}; key.smooth = true;
//   track.mKeys.push_back(key); track.mInitialLoops = -1; int p = track.Load();
//   every frame: track.Start(p, dt); track.Update(p); alpha = track.GetValue(p);
//
// Header only: the game instantiates it for float.
#include <cstddef>
#include <vector>

namespace qelgame {

// The 15-bit random draw (0..32767) of random value sources. The program
// defines it with its own generator, so these tracks draw from the same
// stream as every other random decision of the game.
int PPRandom();

template <class T>
class CPPValue {
public:
    CPPValue()
    {
        mValues.reserve(10);
        mPhases.reserve(10);
    }

    // Varying sources keep a value per player; constant ones always give their minimum.
    bool IsVarying() const { return mStep != T(0) || mRandom; }

    // The player's value when the source is varying and has a slot for it, else the minimum.
    T Get(int player) const
    {
        if (IsVarying() && InRange(mValues, player)) return mValues[std::size_t(player)];
        return mMin;
    }

    // Back to phase 0 (a constant source resets its one phase).
    void Reset(int player)
    {
        if (!mResettable || mPhases.empty()) return;
        const int slot = IsVarying() ? player : 0;
        if (InRange(mPhases, slot)) mPhases[std::size_t(slot)] = T(0);
    }

    // Draws the player's next value.
    void Draw(int player)
    {
        if (mPhases.empty()) return;
        const int slot = IsVarying() ? player : 0;
        if (!InRange(mValues, slot) || !InRange(mPhases, slot)) return;
        T& value = mValues[std::size_t(slot)];
        T& phase = mPhases[std::size_t(slot)];
        if (mStep == T(0)) {
            value = mRandom ? mMin + T(PPRandom()) / T(32767) * (mMax - mMin) : mMin;
        } else if (mRandom) {
            value = mMin * (T(1) - phase) + mMax * phase;
            phase += mStep;
            if (phase > T(1)) phase = T(0);
        } else {
            value = mMin + phase;
            phase += mStep;
        }
    }

    // A slot for one more player: a value (the minimum) and a phase (0), made
    // for a varying source and for the first player of a constant one.
    void AddSlot()
    {
        if (!IsVarying() && !mValues.empty() && !mPhases.empty()) return;
        mValues.push_back(mMin);
        mPhases.push_back(T(0));
    }

    std::vector<T> mValues; // the value drawn last, per player
    std::vector<T> mPhases; // 0..1 per player
    T mMin = T(0);
    T mMax = T(0);
    T mStep = T(0);         // phase increase per draw; 0 = no phase
    bool mRandom = false;
    bool mResettable = true;

private:
    static bool InRange(const std::vector<T>& v, int i) { return i >= 0 && std::size_t(i) < v.size(); }
};

template <class V, class T>
class CPPMoveSystemTimeOld {
public:
    struct STrack {
        V duration;
        V target;
        bool smooth = false; // glide from the previous value to the target, else jump
    };

    struct SPlayer {
        T time = T(0);         // the player's clock
        T segmentStart = T(0); // clock span of the current key
        T segmentEnd = T(0);
        T pending = T(0);      // advance still to apply (Start -> Update)
        T frameEnd = T(0);     // clock + advance as Start set it
        T startValue = T(0);
        T endValue = T(0);
        int key = 0;
        int loops = 0;         // < 0 for ever, 0 stop after the last key, n more repeats
    };

    CPPMoveSystemTimeOld() { mPlayers.reserve(10); }
    virtual ~CPPMoveSystemTimeOld() = default;
    CPPMoveSystemTimeOld(const CPPMoveSystemTimeOld&) = default;
    CPPMoveSystemTimeOld& operator=(const CPPMoveSystemTimeOld&) = default;

    // The player's value now: past the last key its end value; on a smooth
    // key the blend of start and end by the clock's place in the segment;
    // otherwise the start value. 0 without keys or for an unknown player.
    virtual T GetValue(int player)
    {
        if (mKeys.empty() || !HasPlayer(player)) return T(0);
        const SPlayer& p = mPlayers[std::size_t(player)];
        if (p.key < 0 || std::size_t(p.key) >= mKeys.size()) return p.endValue;
        if (!mKeys[std::size_t(p.key)].smooth) return p.startValue;
        const T span = p.segmentEnd - p.segmentStart;
        T f = T(1);
        if (span != T(0)) {
            f = (p.time - p.segmentStart) / span;
            if (f < T(0)) f = T(0);
            if (f > T(1)) f = T(1);
        }
        return p.startValue * (T(1) - f) + p.endValue * f;
    }

    // Sets the advance the next Update applies (the frame time).
    void Start(int player, T advance)
    {
        if (mKeys.empty() || !HasPlayer(player)) return;
        SPlayer& p = mPlayers[std::size_t(player)];
        if (p.key < 0 || std::size_t(p.key) >= mKeys.size()) return;
        p.pending = advance;
        p.frameEnd = p.time + advance;
    }

    // Applies the pending advance. -1: no keys, no such player, or the last
    // key just ended with no repeats left; -2: it had already ended; 1: at
    // least one key began; 0 otherwise.
    int Update(int player)
    {
        if (mKeys.empty() || !HasPlayer(player)) return -1;
        SPlayer& p = mPlayers[std::size_t(player)];
        if (p.key < 0 || std::size_t(p.key) >= mKeys.size()) return -2;

        const std::size_t count = mKeys.size();
        // Each key start moves the clock by no more than the time used to
        // reach the segment end, so short keys could go on for ever: a call
        // stops after ten wraps of a short list, and after ten passes over a
        // longer one (whose wrap count restarts beyond the third key).
        const std::size_t maxStarts = 10 * count + 10;
        std::size_t starts = 0;
        int wraps = 0;
        bool began = false;
        while (p.pending > T(0)) {
            if (p.time + p.pending < p.segmentEnd) {
                p.time += p.pending;
                p.pending = T(0);
                break;
            }
            p.key += 1;
            if (p.key > 2) wraps = 0;
            p.pending = p.segmentEnd - p.time;
            p.time = p.segmentEnd;
            if (std::size_t(p.key) >= count) {
                if (p.loops == 0) return -1;
                p.key = 0;
                if (++wraps > 10) p.pending = T(0);
                if (p.loops > 0) --p.loops;
            }
            if (++starts > maxStarts) p.pending = T(0);

            STrack& k = mKeys[std::size_t(p.key)];
            k.duration.Reset(player);
            k.duration.Draw(player);
            p.segmentStart = p.segmentEnd;
            p.segmentEnd += k.duration.Get(player);
            p.startValue = p.endValue;
            k.target.Reset(player);
            k.target.Draw(player);
            p.endValue = k.target.Get(player);
            began = true;
        }
        return began ? 1 : 0;
    }

    // Adds a player (its clock at 0, the initial loops) and the value slots
    // it needs; returns its index.
    int Load()
    {
        SPlayer p;
        p.loops = mInitialLoops;
        mPlayers.push_back(p);
        for (STrack& k : mKeys) {
            k.duration.AddSlot();
            k.target.AddSlot();
        }
        return static_cast<int>(mPlayers.size()) - 1;
    }

    bool HasPlayer(int player) const { return player >= 0 && std::size_t(player) < mPlayers.size(); }
    const SPlayer& GetPlayer(int player) const { return mPlayers[std::size_t(player)]; }

    std::vector<STrack> mKeys;
    std::vector<SPlayer> mPlayers;
    int mInitialLoops = 0;
};

} // namespace qelgame

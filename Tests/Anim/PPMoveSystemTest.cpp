// Keyframe value tracks: value sources and a player over a few keys.
#include "GameRandom.h"
#include "qelgame/PPMoveSystem.h"

#include <gtest/gtest.h>

namespace {

using Value = qelgame::CPPValue<float>;
using Track = qelgame::CPPMoveSystemTimeOld<Value, float>;

Value Fixed(float v)
{
    Value s;
    s.mMin = v;
    s.mMax = v;
    return s;
}

Value Random(float lo, float hi)
{
    Value s;
    s.mMin = lo;
    s.mMax = hi;
    s.mRandom = true;
    return s;
}

Track::STrack Key(Value duration, Value target, bool smooth)
{
    Track::STrack k;
    k.duration = duration;
    k.target = target;
    k.smooth = smooth;
    return k;
}

} // namespace

TEST(AnimValueTrack, ValueSourcesFixedRandomAndStepped)
{
    Value constant = Fixed(0.4f);
    EXPECT_FLOAT_EQ(constant.Get(0), 0.4f); // without slots
    constant.AddSlot();
    constant.AddSlot();
    EXPECT_EQ(constant.mValues.size(), 1u); // a constant source needs one slot
    constant.Draw(5);
    EXPECT_FLOAT_EQ(constant.Get(7), 0.4f);

    GameSrand(7);
    Value random = Random(0.2f, 0.8f);
    random.AddSlot();
    random.AddSlot();
    for (int i = 0; i < 50; ++i) {
        random.Draw(1);
        EXPECT_GE(random.Get(1), 0.2f);
        EXPECT_LE(random.Get(1), 0.8f);
    }
    EXPECT_FLOAT_EQ(random.Get(0), 0.2f); // player 0 has drawn nothing yet
    EXPECT_FLOAT_EQ(random.Get(9), 0.2f); // no slot: the minimum

    Value stepped = Random(10.0f, 20.0f);
    stepped.mStep = 0.5f;
    stepped.AddSlot();
    const float expected[] = {10.0f, 15.0f, 20.0f, 10.0f};
    for (float e : expected) {
        stepped.Draw(0);
        EXPECT_FLOAT_EQ(stepped.Get(0), e);
    }
    stepped.Reset(0);
    EXPECT_FLOAT_EQ(stepped.mPhases[0], 0.0f);
    stepped.mResettable = false;
    stepped.Draw(0);
    stepped.Reset(0);
    EXPECT_FLOAT_EQ(stepped.mPhases[0], 0.5f);

    Value ramp = Fixed(1.0f);
    ramp.mStep = 0.25f;
    ramp.AddSlot();
    ramp.Draw(0);
    ramp.Draw(0);
    EXPECT_FLOAT_EQ(ramp.Get(0), 1.25f); // minimum plus the phase before the step
}

TEST(AnimValueTrack, PlayerWalksItsKeysAtChosenTimes)
{
    // Two keys: 1 s to 10 (smooth), 2 s to 20 (smooth), one repeat. A new
    // player's first advance ends the empty first segment and starts key 1.
    Track track;
    track.mKeys.push_back(Key(Fixed(1.0f), Fixed(10.0f), true));
    track.mKeys.push_back(Key(Fixed(2.0f), Fixed(20.0f), true));
    track.mInitialLoops = 1;
    const int p = track.Load();
    EXPECT_EQ(track.Load(), 1); // a second, independent player

    struct SStep { float advance; int result; int key; float value; };
    const SStep steps[] = {
        {0.5f, 1, 1, 0.0f},  // key 1 began: 0 -> 20 over [0, 2]; the first advance is spent reaching it
        {1.0f, 0, 1, 10.0f}, // halfway
        // The end of key 1 is reached at 2: key 0 (20 -> 10 over [2, 3]) and at once key 1
        // (10 -> 20 over [3, 5]) begin; each start moves the clock on by the time used to reach it.
        {1.5f, 1, 1, 15.0f},
        {0.5f, 0, 1, 17.5f},
        {1.0f, -1, 2, 20.0f}, // past the last key, no repeats left
        {1.0f, -2, 2, 20.0f},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.advance);
        track.Start(p, s.advance);
        EXPECT_EQ(track.Update(p), s.result);
        EXPECT_EQ(track.GetPlayer(p).key, s.key);
        EXPECT_FLOAT_EQ(track.GetValue(p), s.value);
    }
    EXPECT_FLOAT_EQ(track.GetValue(1), 0.0f); // the other player has not moved
    EXPECT_FLOAT_EQ(track.GetValue(5), 0.0f);
    EXPECT_EQ(track.Update(5), -1);

    Track empty;
    EXPECT_EQ(empty.Update(0), -1);
    EXPECT_FLOAT_EQ(empty.GetValue(0), 0.0f);
}

TEST(AnimValueTrack, JumpingKeysAndEqualValues)
{
    Track track;
    track.mKeys.push_back(Key(Fixed(1.0f), Fixed(3.0f), false));
    track.mKeys.push_back(Key(Fixed(1.0f), Fixed(3.0f), true));
    track.mInitialLoops = -1;
    const int p = track.Load();
    track.Start(p, 0.1f);
    track.Update(p); // key 1 (smooth 0 -> 3)
    track.Start(p, 1.0f);
    track.Update(p); // key 0 (jump: shows its start value 3), then on
    for (int i = 0; i < 20; ++i) {
        track.Start(p, 0.3f);
        track.Update(p);
        EXPECT_FLOAT_EQ(track.GetValue(p), 3.0f); // start equal to end: constant
    }
}

TEST(AnimValueTrack, LightRayGlidesBetweenRandomTargetsForEver)
{
    GameSrand(11);
    Track track;
    track.mKeys.push_back(Key(Random(1.0f, 2.0f), Random(0.2f, 0.8f), true));
    track.mInitialLoops = -1;
    const int p = track.Load();
    int began = 0;
    float last = -1.0f;
    bool moved = false;
    for (int frame = 0; frame < 600; ++frame) { // ten seconds at 60 frames
        track.Start(p, 1.0f / 60.0f);
        const int r = track.Update(p);
        ASSERT_GE(r, 0);
        began += r;
        const auto& player = track.GetPlayer(p);
        const float span = player.segmentEnd - player.segmentStart;
        ASSERT_GE(span, 1.0f - 1e-4f);
        ASSERT_LE(span, 2.0f + 1e-4f);
        const float v = track.GetValue(p);
        if (frame > 0) {
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 0.8f);
        }
        if (last >= 0.0f && v != last) moved = true;
        last = v;
    }
    EXPECT_TRUE(moved);
    EXPECT_GE(began, 5);  // a glide lasts 1 to 2 s
    EXPECT_LE(began, 11);
}

TEST(AnimValueTrack, OneCallIsBoundedHoweverShortTheKeys)
{
    // One key of no length: more than ten wraps in a call end the call.
    Track single;
    single.mKeys.push_back(Key(Fixed(0.001f), Fixed(1.0f), true));
    single.mInitialLoops = -1;
    const int p = single.Load();
    single.Start(p, 0.1f);
    single.Update(p);
    single.Start(p, 100.0f);
    EXPECT_EQ(single.Update(p), 1);
    EXPECT_FLOAT_EQ(single.GetPlayer(p).pending, 0.0f);

    // Four keys of equal short length, whose wrap count restarts past the
    // third key: the call still ends.
    Track many;
    for (int i = 0; i < 4; ++i) many.mKeys.push_back(Key(Fixed(0.01f), Fixed(float(i)), true));
    many.mInitialLoops = -1;
    const int q = many.Load();
    many.Start(q, 0.5f);
    many.Update(q);
    many.Start(q, 5.0f);
    EXPECT_EQ(many.Update(q), 1);
    EXPECT_FLOAT_EQ(many.GetPlayer(q).pending, 0.0f);
}

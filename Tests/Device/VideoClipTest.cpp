// Video clips decode Ogg Theora into their texture in step with the clip's
// clock, and play the clip's Vorbis track on the player's audio device. The
// clip is encoded here: solid frames of known brightness and a short tone.
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/Core.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/VideoObject3D.h"
#include "qelvideo/QelVideo.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Twelve frames at ten a second make a clip of 1.2 s, the length the first test expects for the
// film and, within a tolerance, for the tone.
constexpr int kFrames = 12;
constexpr int kFps = 10;
constexpr int kRate = 22050;

// The luma of frame k, and the grey it decodes to.
int Luma(int k) { return 40 + 15 * k; }
// Video luma runs from 16 for black to 235 for white, so the 219 steps between stretch to 0..255.
// Frame 0 has luma 40 and gives 24 * 255 / 219, rounded to 28; frame 11 has 205 and gives 220.
// Neighbouring frames lie about 17 apart, so a tolerance of 6 still tells them apart.
int Grey(int k) { return static_cast<int>(std::lround((Luma(k) - 16) * 255.0 / 219.0)); }

// Without flush, libogg hands out a page once enough data has gathered; with it, whatever is
// waiting leaves as a page, however short.
void Pages(ogg_stream_state& s, std::string& out, bool flush)
{
    // The page points into memory owned by the stream, so its bytes are copied before the next
    // libogg call can reuse them.
    ogg_page page;
    while (flush ? ogg_stream_flush(&s, &page) : ogg_stream_pageout(&s, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }
}

// An Ogg file: kFrames frames of 64 x 48 at kFps, and with a tone of the
// same length when asked.
std::string EncodeClip(bool withTone)
{
    std::string out;
    th_info ti;
    th_info_init(&ti);
    // Theora codes frames in 16-pixel blocks. 64 and 48 are multiples of 16, so frame and picture
    // can share one size and nothing is cropped.
    ti.frame_width = ti.pic_width = 64;
    ti.frame_height = ti.pic_height = 48;
    ti.fps_numerator = kFps;
    ti.fps_denominator = 1;
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.pixel_fmt = TH_PF_420;
    ti.quality = 48;
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state video, audio;
    // The serial number marks the pages of a stream. The tone's stream takes another one, 202, or
    // a reader could not separate the two.
    ogg_stream_init(&video, 101);
    ogg_packet op;
    th_encode_flushheader(enc, &tc, &op);
    ogg_stream_packetin(&video, &op);
    Pages(video, out, true); // the first header alone on the stream's first page

    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    // Ogg wants the first page of each stream ahead of all other pages. That is why the tone's
    // first header goes out here, before the remaining Theora headers.
    if (withTone) {
        vorbis_info_init(&vi);
        vorbis_encode_init_vbr(&vi, 1, kRate, 0.1f);
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&audio, 202);
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &id, &comments, &codebooks);
        ogg_stream_packetin(&audio, &id);
        Pages(audio, out, true);
        ogg_stream_packetin(&audio, &comments);
        ogg_stream_packetin(&audio, &codebooks);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&video, &op);
    // Flushing ends the header pages here, so the first frame starts on a fresh page.
    Pages(video, out, true);
    if (withTone) Pages(audio, out, true);

    // With 4:2:0 sampling each chroma plane is half as wide and half as high as the luma, hence 32
    // x 24. The value 128 is neutral, so the picture decodes to pure grey.
    std::vector<unsigned char> y(64 * 48), cb(32 * 24, 128), cr(32 * 24, 128);
    for (int k = 0; k < kFrames; ++k) {
        std::memset(y.data(), Luma(k), y.size());
        th_ycbcr_buffer buf = {{64, 48, 64, y.data()}, {32, 24, 32, cb.data()}, {32, 24, 32, cr.data()}};
        // The packets of a frame are drained before the next frame goes in. The flag raised with
        // the last frame lets the encoder mark the end of the stream.
        th_encode_ycbcr_in(enc, buf);
        while (th_encode_packetout(enc, k == kFrames - 1, &op) > 0) ogg_stream_packetin(&video, &op);
        Pages(video, out, false);
    }
    Pages(video, out, true);
    if (withTone) {
        // Multiplying before dividing keeps this exact: 22050 * 12 / 10 = 26460 samples, or 1.2 s.
        const int samples = kRate * kFrames / kFps;
        float** buffer = vorbis_analysis_buffer(&vd, samples);
        for (int i = 0; i < samples; ++i) buffer[0][i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / kRate);
        vorbis_analysis_wrote(&vd, samples);
        // Writing zero samples tells Vorbis that the input has ended; without it the last blocks
        // would not come out.
        vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands the finished packets out
            // through the flush call below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) ogg_stream_packetin(&audio, &op);
        }
        Pages(audio, out, true);
        ogg_stream_clear(&audio);
        // Released in the reverse order of setup, since the block depends on the analysis state
        // and that state on the info.
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    ogg_stream_clear(&video);
    th_comment_clear(&tc);
    th_encode_free(enc);
    return out;
}

// An audio device that keeps what it was given.
class CRecordingAudio final : public qeldevice::IAudioDevice {
public:
    bool Open() override { return open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    std::uint32_t LoadSound(const std::vector<std::uint8_t>& bytes) override
    {
        // Handles start at 1: the first sound is stored at index 0 and gets handle 1.
        sounds.push_back(bytes);
        return static_cast<std::uint32_t>(sounds.size());
    }
    // Freeing is only counted; the bytes stay in the list for the test to examine.
    void FreeSound(std::uint32_t) override { ++freed; }
    std::uint32_t Start(std::uint32_t sound, bool loop, float, float) override
    {
        starts.push_back({sound, loop});
        // Voices are numbered from 1 in order of starting. A voice leaves the map only through
        // StopVoice, so one that is not looped does not end by itself here.
        playing[++next] = true;
        return next;
    }
    void StopVoice(std::uint32_t voice, float) override { playing.erase(voice); }
    void PauseVoice(std::uint32_t voice, bool p) override { pauses.push_back({voice, p}); }
    void SetVoiceVolume(std::uint32_t, float) override {}
    bool VoicePlaying(std::uint32_t voice) const override { return playing.count(voice) > 0; }
    void PauseAll(bool) override {}

    bool open = false;
    std::vector<std::vector<std::uint8_t>> sounds;
    std::vector<std::pair<std::uint32_t, bool>> starts, pauses;
    std::map<std::uint32_t, bool> playing;
    std::uint32_t next = 0;
    int freed = 0;
};

// Reads one colour byte of the middle pixel, index 24 * 64 + 32 = 1568 in a 64 x 48 picture. One
// channel is enough because the frames are grey. An empty texture gives -1, too far from any
// expected grey to pass.
int CentreGrey(const qelgame::CVideoObject3D& film)
{
    const auto& texels = film.GetFrameTexture().Pixels();
    const int w = film.GetPictureWidth(), h = film.GetPictureHeight();
    if (texels.empty()) return -1;
    return static_cast<int>((texels[std::size_t(h / 2) * std::size_t(w) + std::size_t(w / 2)] >> 8) & 0xFFu);
}

} // namespace

TEST(DeviceVideoClip, TheoraFramesFollowTheClockAndTheToneGoesToTheAudioDevice)
{
    CTempDir dir;
    // Stored under a name whose letter case and slashes differ from the path given to CreateClip,
    // so the lookup has to bridge both.
    dir.Write("DataLoc/Video/Rolik_Gloamrise.ogv", EncodeClip(true));
    qeldevice::SDevices devices = qeldevice::CreateNullDevices();
    auto recording = std::make_unique<CRecordingAudio>();
    // Ownership moves into the core below; this plain pointer remains usable for as long as the
    // core keeps the device.
    CRecordingAudio* audio = recording.get();
    devices.audio = std::move(recording);
    qelgame::CGameCore core(std::move(devices));
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    qelvideo::CVideoPlayer* player = core.GetVideoPlayer();
    player->Init(core.GetCore()->GetSound());
    audio->Open(); // the sound system's Init does this in the game

    {
        // The film lives in an inner block so that its destructor has run by the time the freed
        // sounds are counted.
        qelgame::CVideoObject3D film(&core);
        ASSERT_GE(film.CreateClip(1024, 568, L"cinema_movie", L"DataLoc\\Video\\rolik_gloamrise.OGV", 0), 0);
        EXPECT_FLOAT_EQ(film.GetDuration(), 1.2f);
        EXPECT_FLOAT_EQ(film.GetFrameRate(), 10.0f);
        EXPECT_EQ(film.GetPictureWidth(), 64);
        EXPECT_EQ(film.GetPictureHeight(), 48);
        EXPECT_EQ(film.GetFrameIndex(), -1);

        film.Play(0);
        // The first picture is there as soon as Play returns, before any update of the player.
        EXPECT_EQ(film.GetFrameIndex(), 0);
        EXPECT_NEAR(CentreGrey(film), Grey(0), 6);
        // The tone as a WAV file: 16-bit mono at the stream's rate, as long as the clip.
        ASSERT_EQ(audio->sounds.size(), 1u);
        const std::vector<std::uint8_t>& wav = audio->sounds[0];
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // After the 44 header bytes each sample takes two bytes, so 1.2 s is 52920 bytes; the
        // tolerance allows 2205 either way.
        EXPECT_NEAR(static_cast<double>(wav.size() - 44) / (2.0 * kRate), 1.2, 0.05);
        ASSERT_EQ(audio->starts.size(), 1u);
        EXPECT_FALSE(audio->starts[0].second);

        // Steps add up to the time beside them, and the frame is the time multiplied by ten,
        // rounded down. From 0.15 s to 0.45 s the film goes from frame 1 straight to 4. The times
        // sit in the middle of a frame, so float rounding cannot tip them into the next.
        struct { float step, time; int frame; } steps[] = {
            {0.05f, 0.05f, 0}, {0.1f, 0.15f, 1}, {0.3f, 0.45f, 4}, {0.5f, 0.95f, 9}, {0.2f, 1.15f, 11}};
        for (const auto& s : steps) {
            player->Update(s.step);
            EXPECT_NEAR(film.GetTimePosition(), s.time, 1e-4) << s.time;
            EXPECT_EQ(film.GetFrameIndex(), s.frame) << s.time;
            EXPECT_NEAR(CentreGrey(film), Grey(s.frame), 6) << s.time;
            EXPECT_FALSE(film.IsStopped());
        }
        // The clock would reach 1.25 s, but it is held at the clip's length and the last picture
        // stays up.
        player->Update(0.1f);
        EXPECT_TRUE(film.IsStopped());
        EXPECT_FLOAT_EQ(film.GetTimePosition(), 1.2f);
        EXPECT_EQ(film.GetFrameIndex(), 11);

        // A loop starts over; freezing the player holds the picture and the sound.
        film.PlayLoop(0);
        EXPECT_EQ(film.GetFrameIndex(), 0);
        ASSERT_EQ(audio->starts.size(), 2u);
        EXPECT_TRUE(audio->starts[1].second);
        player->Update(0.55f);
        EXPECT_EQ(film.GetFrameIndex(), 5);
        player->Frozen();
        // Neither the player's update nor the film's own may move the clock while frozen: it stays
        // at 0.55 s, frame 5.
        player->Update(0.5f);
        film.Update(0.016f, nullptr);
        EXPECT_EQ(film.GetFrameIndex(), 5);
        ASSERT_EQ(audio->pauses.size(), 1u);
        EXPECT_TRUE(audio->pauses[0].second);
        player->UnFrozen();
        player->Update(0.75f); // 1.3 s: round to 0.1 s of the second pass
        EXPECT_FALSE(film.IsStopped());
        EXPECT_NEAR(film.GetTimePosition(), 0.1f, 1e-4);
        EXPECT_EQ(film.GetFrameIndex(), 1);
        EXPECT_NEAR(CentreGrey(film), Grey(1), 6);
        ASSERT_EQ(audio->pauses.size(), 2u);
        EXPECT_FALSE(audio->pauses[1].second);

        film.Stop(0);
        EXPECT_TRUE(film.IsStopped());
        EXPECT_EQ(audio->playing.count(2), 0u); // the loop's voice stopped (the first one played out)
    }
    // Two plays were started, yet a single sound is released, once the film is gone.
    EXPECT_EQ(audio->freed, 1);
    qelfile::SetFileSystem(nullptr);
}

TEST(DeviceVideoClip, ClipWithoutSoundOrPictureStillPlaysItsClock)
{
    CTempDir dir;
    dir.Write("DataLoc/Video/silent.ogv", EncodeClip(false));
    dir.Write("DataLoc/Video/broken.ogv", EncodeClip(false).substr(0, 200));
    qelgame::CGameCore core(qeldevice::CreateNullDevices());
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    core.GetVideoPlayer()->Init(core.GetCore()->GetSound());
    // With the sound system open, a false HasSound speaks for the clip's missing track.
    core.GetCore()->GetSound()->Open();
    // Emptied first, so the warning looked for below must come from this test.
    qelcore::ClearDebugJournal();

    qelgame::CVideoObject3D silent(&core);
    ASSERT_GE(silent.CreateClip(1024, 568, L"endgame_movie", L"DataLoc\\Video\\silent.ogv", 0), 0);
    silent.Play(0);
    EXPECT_FALSE(silent.HasSound());
    core.GetVideoPlayer()->Update(0.6f);
    EXPECT_EQ(silent.GetFrameIndex(), 6);

    // Cut off inside the headers: a clip without a picture, logged by name.
    qelgame::CVideoObject3D broken(&core);
    ASSERT_GE(broken.CreateClip(1024, 568, L"endgame_movie", L"DataLoc\\Video\\broken.ogv", 0), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"broken.ogv", qelcore::ELogLevel::Warning));
    // A damaged file still makes a clip, but one of zero length, which the first update after Play
    // brings to its end.
    EXPECT_FLOAT_EQ(broken.GetDuration(), 0.0f);
    broken.Play(0);
    core.GetVideoPlayer()->Update(0.1f);
    EXPECT_TRUE(broken.IsStopped());
    EXPECT_EQ(broken.GetFrameIndex(), -1);
    qelfile::SetFileSystem(nullptr);
}

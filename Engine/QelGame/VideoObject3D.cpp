/*
 * Plays an Ogg clip on a textured quad, its Theora stream as the picture and its Vorbis track as
 * the sound. CreateClip reads the whole file into memory, opens the decoder and measures the clip;
 * Start shows the first frame and starts the voice. Advance then moves the clip's time, and
 * ShowTime decodes forward to the frame for that time and copies it into the texture that Render
 * draws. The Vorbis track is decoded in one go into a WAV in memory and handed to the audio
 * device, so picture and sound run side by side, without correcting each other.
 */
#include "qelgame/VideoObject3D.h"

#include "device/Devices.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qelgame {

namespace {

// Hands the file's bytes to an Ogg sync state page by page.
class COggReader {
public:
    explicit COggReader(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) { ogg_sync_init(&mSync); }
    ~COggReader() { ogg_sync_clear(&mSync); }
    COggReader(const COggReader&) = delete;
    COggReader& operator=(const COggReader&) = delete;

    // The next page; false at the end of the data.
    bool Next(ogg_page& page)
    {
        for (;;) {
            int r = ogg_sync_pageout(&mSync, &page);
            if (r == 1) return true;
            // A negative result means the sync state had to skip bytes; it still holds data, so it
            // is asked again before more is fed.
            if (r < 0) continue; // bytes skipped to find the next page
            // A page cut off at the end of the file isn't returned: with no bytes left to complete
            // it, the data counts as finished.
            if (mFed >= mBytes.size()) return false;
            // Fed in pieces of up to 16384 bytes: a file of 40000 bytes goes in as 16384, 16384
            // and 7232.
            const std::size_t n = std::min<std::size_t>(16384, mBytes.size() - mFed);
            char* buffer = ogg_sync_buffer(&mSync, static_cast<long>(n));
            if (!buffer) return false;
            std::memcpy(buffer, mBytes.data() + mFed, n);
            ogg_sync_wrote(&mSync, static_cast<long>(n));
            mFed += n;
        }
    }

private:
    // Held by reference, so the byte vector must outlive the reader and stay unchanged while it is
    // in use.
    const std::vector<std::uint8_t>& mBytes;
    ogg_sync_state mSync;
    std::size_t mFed = 0;
};

std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    // Lowest byte first, as WAV wants it: 0x1234 in two bytes is written as 0x34, 0x12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The clip's Vorbis track as a 16-bit PCM WAV file in memory; empty when the
// file has none (or it cannot be decoded).
std::vector<std::uint8_t> DecodeVorbisTrack(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> wav;
    COggReader reader(bytes);
    ogg_stream_state vs;
    bool haveStream = false;
    vorbis_info vi;
    vorbis_comment vc;
    // Both are set up before the first jump to done, where they are cleared on every path.
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    int headers = 0;
    std::vector<std::int16_t> pcm;
    bool dspReady = false;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_page page;
    ogg_packet op;
    while (reader.Next(page)) {
        if (!haveStream) {
            // A stream can be recognised by its first page alone, so while none has been chosen
            // other pages are passed over.
            if (!ogg_page_bos(&page)) continue;
            ogg_stream_init(&vs, ogg_page_serialno(&page));
            ogg_stream_pagein(&vs, &page);
            // The packet is only peeked at, so the loop below takes it out again as the first of
            // the three headers.
            if (ogg_stream_packetpeek(&vs, &op) == 1 && vorbis_synthesis_idheader(&op)) {
                haveStream = true;
            } else {
                ogg_stream_clear(&vs);
                continue;
            }
        } else if (ogg_stream_pagein(&vs, &page) != 0) {
            continue; // another stream's page
        }
        int r;
        while ((r = ogg_stream_packetout(&vs, &op)) != 0) {
            // A negative result reports a gap in the data; decoding goes on with the next packet.
            if (r < 0) continue;
            if (headers < 3) {
                // Vorbis begins with three header packets, which must all be read before the
                // decoder can be set up. A broken one ends the attempt with an empty result.
                if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) goto done;
                if (++headers == 3) {
                    if (vi.channels < 1 || vi.channels > 8 || vi.rate <= 0 || vorbis_synthesis_init(&vd, &vi) != 0)
                        goto done;
                    vorbis_block_init(&vd, &vb);
                    dspReady = true;
                }
                continue;
            }
            // A packet that can't be decoded is left out, and the samples around it are still
            // used.
            if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
            float** samples = nullptr;
            int n;
            while ((n = vorbis_synthesis_pcmout(&vd, &samples)) > 0) {
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < vi.channels; ++c) {
                        // Decoded samples can go beyond the range: 1.2 is cut to 1.0 and stored as
                        // 32767 instead of wrapping to a negative value. Channels are interleaved,
                        // so stereo is stored as left, right, left, right.
                        const float s = std::clamp(samples[c][i], -1.0f, 1.0f);
                        pcm.push_back(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
                    }
                // Tells the decoder that the samples were taken; without this pcmout would offer
                // the same ones again and the loop wouldn't end.
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
done:
    // Samples decoded before the data ran out are used, so a cut-off file still gives the sound up
    // to the cut.
    if (dspReady && !pcm.empty()) {
        const auto channels = static_cast<std::uint32_t>(vi.channels);
        const auto rate = static_cast<std::uint32_t>(vi.rate);
        const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
        wav.reserve(44 + dataBytes);
        for (char c : std::string("RIFF")) wav.push_back(static_cast<std::uint8_t>(c));
        // The size in a RIFF header leaves out its own first 8 bytes, so it is the 44-byte header
        // less 8, plus the data. For 1000 stereo frames the data is 4000 bytes, this field 4036
        // and the whole file 4044.
        PutLe(wav, 36 + dataBytes, 4);
        for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
        PutLe(wav, 16, 4);
        PutLe(wav, 1, 2); // PCM
        PutLe(wav, channels, 2);
        PutLe(wav, rate, 4);
        // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400. The next field is the
        // size of one frame over all channels, 4 in that case.
        PutLe(wav, rate * channels * 2, 4);
        PutLe(wav, channels * 2, 2);
        PutLe(wav, 16, 2);
        for (char c : std::string("data")) wav.push_back(static_cast<std::uint8_t>(c));
        PutLe(wav, dataBytes, 4);
        for (std::int16_t s : pcm) PutLe(wav, static_cast<std::uint16_t>(s), 2);
    }
    if (dspReady) {
        // These two exist only once all headers were read, so dspReady guards them. The block goes
        // before the decoder state it was made from.
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    if (haveStream) ogg_stream_clear(&vs);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return wav;
}

} // namespace

// The Theora stream of a clip: its headers, the decoder, and where decoding
// stands. Rewinding starts over from the file's first page.
struct CVideoObject3D::SDecoder {
    // Kept for the clip's whole life: rewinding, measuring and the sound track all read it again
    // from the start.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<COggReader> reader;
    ogg_stream_state stream{};
    bool haveStream = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* dec = nullptr;
    // Counts decoded frames from -1, so after Open the first NextFrame makes it 0.
    int frame = -1;     // the last frame decoded (0 = the first)
    bool ended = false; // no packet left
    int frames = 0;     // in the stream
    float duration = 0.0f;

    ~SDecoder() { Close(); }

    void Close()
    {
        // Works at any stage, including after an Open that failed halfway, since each part is
        // tested or starts out zeroed. The bytes, frame count and duration are kept, so a rewind
        // needn't read or measure the file again.
        if (dec) th_decode_free(dec);
        dec = nullptr;
        if (setup) th_setup_free(setup);
        setup = nullptr;
        if (haveStream) ogg_stream_clear(&stream);
        haveStream = false;
        th_comment_clear(&comment);
        th_info_clear(&info);
        reader.reset();
        frame = -1;
        ended = false;
    }

    // Reads the headers and makes the decoder; false when the file has no
    // usable Theora stream.
    bool Open()
    {
        // Opening doubles as rewinding: whatever was open is closed and the file is read from its
        // first page.
        Close();
        th_info_init(&info);
        th_comment_init(&comment);
        reader = std::make_unique<COggReader>(bytes);
        ogg_page page;
        ogg_packet op;
        int headers = 0;
        // The streams start with their first pages ("beginning of stream").
        while (reader->Next(page)) {
            if (!ogg_page_bos(&page)) {
                // The first page that isn't a stream's beginning ends the search. It has already
                // been taken from the reader, so it is handed on here; it may carry the other
                // Theora headers, and would otherwise be lost.
                if (haveStream) ogg_stream_pagein(&stream, &page);
                break;
            }
            // The first Theora stream is used. The remaining first pages are still read past, to
            // reach the pages that follow.
            if (haveStream) continue;
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            if (ogg_stream_packetpeek(&test, &op) == 1 && th_decode_headerin(&info, &comment, &setup, &op) > 0) {
                ogg_stream_packetout(&test, &op);
                // The struct copy takes over the buffers that test points to, so test must not be
                // cleared on this path; Close clears them through stream.
                stream = test;
                haveStream = true;
                headers = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
        if (!haveStream) return false;
        while (headers < 3) {
            int r;
            // Packets are peeked at and removed only after being accepted as headers, and one page
            // may hold more than one of them.
            while (headers < 3 && (r = ogg_stream_packetpeek(&stream, &op)) != 0) {
                if (r < 0) {
                    ogg_stream_packetout(&stream, &op);
                    continue;
                }
                int h = th_decode_headerin(&info, &comment, &setup, &op);
                if (h <= 0) return false; // broken, or data before the last header
                ogg_stream_packetout(&stream, &op);
                ++headers;
            }
            if (headers < 3) {
                if (!reader->Next(page)) return false;
                ogg_stream_pagein(&stream, &page);
            }
        }
        dec = th_decode_alloc(&info, setup);
        // Fps divides by the denominator and callers divide by or multiply with the rate, so a
        // clip with a zero rate or an empty picture is refused here.
        return dec != nullptr && info.pic_width > 0 && info.pic_height > 0 && info.fps_numerator > 0 &&
               info.fps_denominator > 0;
    }

    double Fps() const { return static_cast<double>(info.fps_numerator) / static_cast<double>(info.fps_denominator); }

    // Frames and duration from the stream's last page; a stream without page
    // positions is counted packet by packet.
    void Measure()
    {
        COggReader scan(bytes);
        ogg_page page;
        ogg_int64_t last = -1;
        const int serial = stream.serialno;
        // Takes the highest position among this stream's pages. Pages on which no packet ends
        // carry -1 and are ignored.
        while (scan.Next(page))
            if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0)
                last = std::max(last, ogg_page_granulepos(&page));
        if (last >= 0) {
            // Frame indices start at 0, hence the one added: a last index of 299 means 300 frames.
            // The time is the end of that frame, so at 30 frames a second the duration is 10
            // seconds.
            frames = static_cast<int>(th_granule_frame(dec, last)) + 1;
            duration = static_cast<float>(th_granule_time(dec, last));
        }
        if (frames <= 0 || !(duration > 0.0f)) {
            COggReader count(bytes);
            ogg_stream_state s;
            ogg_stream_init(&s, serial);
            ogg_packet op;
            int packets = 0;
            while (count.Next(page)) {
                if (ogg_stream_pagein(&s, &page) != 0) continue;
                while (ogg_stream_packetout(&s, &op) == 1) ++packets;
            }
            ogg_stream_clear(&s);
            // The three header packets aren't frames: 303 packets make 300 frames, which at 30
            // frames a second last 10 seconds.
            frames = std::max(0, packets - 3);
            duration = static_cast<float>(frames / Fps());
        }
    }

    // Decodes the next frame (a repeated frame counts as one); false at the end.
    bool NextFrame()
    {
        if (ended || !dec) return false;
        ogg_packet op;
        ogg_page page;
        for (;;) {
            int r = ogg_stream_packetout(&stream, &op);
            if (r == 1) {
                ogg_int64_t granule = -1;
                int d = th_decode_packetin(dec, &op, &granule);
                // A duplicate repeats the previous picture but takes up its own frame time, so it
                // has to be counted for the frame number to stay in step with the clock.
                if (d == 0 || d == TH_DUPFRAME) {
                    ++frame;
                    return true;
                }
                continue; // a bad packet is skipped
            }
            // A gap in the stream is passed over in the same way as a bad packet, without counting
            // a frame.
            if (r < 0) continue;
            if (!reader->Next(page)) {
                ended = true;
                return false;
            }
            // A page of another stream is refused because its serial number differs, and the loop
            // simply reads on.
            ogg_stream_pagein(&stream, &page);
        }
    }

    // The decoded picture as ARGB texels (BT.601 video range).
    void Picture(std::uint32_t* argb) const
    {
        th_ycbcr_buffer buf;
        if (th_decode_ycbcr_out(dec, buf) != 0) return;
        // Colour planes may be coarser than brightness: 4:2:0 halves both directions, 4:2:2 only
        // the horizontal one and 4:4:4 neither. With halving, columns 100 and 101 share colour
        // sample 50.
        const int hdec = info.pixel_fmt == TH_PF_444 ? 0 : 1;
        const int vdec = info.pixel_fmt == TH_PF_420 ? 1 : 0;
        const int w = static_cast<int>(info.pic_width), h = static_cast<int>(info.pic_height);
        // The visible picture is a window inside the larger coded frame, and its offset is applied
        // to all planes before any halving.
        const int px = static_cast<int>(info.pic_x), py = static_cast<int>(info.pic_y);
        for (int y = 0; y < h; ++y) {
            const int fy = py + y;
            const unsigned char* yRow = buf[0].data + static_cast<std::ptrdiff_t>(fy) * buf[0].stride;
            const unsigned char* cbRow = buf[1].data + static_cast<std::ptrdiff_t>(fy >> vdec) * buf[1].stride;
            const unsigned char* crRow = buf[2].data + static_cast<std::ptrdiff_t>(fy >> vdec) * buf[2].stride;
            std::uint32_t* out = argb + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                const int fx = px + x;
                // Whole-number arithmetic scaled by 256, with 128 added for rounding. Without
                // colour, brightness 235 gives 298 * 219 = 65262, and (65262 + 128) >> 8 = 255;
                // brightness 16 gives 0. Values outside 0..255 are clamped.
                const int c = 298 * (yRow[fx] - 16);
                const int d = cbRow[fx >> hdec] - 128, e = crRow[fx >> hdec] - 128;
                const std::uint8_t r = Clamp8((c + 409 * e + 128) >> 8);
                const std::uint8_t g = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
                const std::uint8_t b = Clamp8((c + 516 * d + 128) >> 8);
                out[x] = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
            }
        }
    }
};

CVideoObject3D::CVideoObject3D(CGameCore* core) : CStaticObject3D(core) {}

CVideoObject3D::~CVideoObject3D()
{
    // The voice ends before its sound is freed, and the clip leaves the player's list so that the
    // player doesn't keep a pointer to a destroyed object.
    StopVoice();
    if (mSound && mSoundDevice && mSoundDevice->IsOpen()) mSoundDevice->FreeSound(mSound);
    if (mRegistered) {
        if (qelvideo::CVideoPlayer* player = Player()) player->RemoveClip(this);
    }
}

qelvideo::CVideoPlayer* CVideoObject3D::Player() const { return mCore ? mCore->GetVideoPlayer() : nullptr; }

qeldevice::IAudioDevice* CVideoObject3D::Audio() const
{
    qelvideo::CVideoPlayer* player = Player();
    qeldevice::IAudioDevice* audio = player ? player->Sound() : nullptr;
    // Only an open device is handed out, so callers need just a null test.
    return audio && audio->IsOpen() ? audio : nullptr;
}

float CVideoObject3D::GetFrameRate() const { return mDecoder ? static_cast<float>(mDecoder->Fps()) : 0.0f; }

long CVideoObject3D::CreateClip(int width, int height, const wchar_t* clipName, const wchar_t* file, int extra)
{
    (void)extra;
    const std::wstring name = file ? file : L"";
    std::vector<std::uint8_t> bytes;
    const bool found = !name.empty() && qelfile::ReadWholeFile(name, bytes, qelfile::eFileVideo);
    if (!found) {
        const std::wstring msg = qelcore::FormatW(L"video %ls not found", name.c_str());
        QEL_LOG_ERROR(L"%ls", msg.c_str());
        qelvideo::VideoLog(qelcore::ELogLevel::Error, msg);
        return -1;
    }
    // From here the former clip is taken down. The file was read first, so a missing one returns
    // above and leaves the old clip as it was.
    StopVoice();
    if (mSound && mSoundDevice && mSoundDevice->IsOpen()) mSoundDevice->FreeSound(mSound);
    mSound = 0;
    mSoundTried = false;
    mFrame.Release();
    // Marks that no picture has been decoded yet; Render passes no texture until ShowTime sets it.
    mShownFrame = -1;
    mDuration = 0.0f;

    mDecoder = std::make_unique<SDecoder>();
    mDecoder->bytes = std::move(bytes);
    if (mDecoder->Open()) {
        // Needs the decoder and stream serial number that Open has just set up.
        mDecoder->Measure();
        mDuration = mDecoder->duration;
        qelcore::CRenderSystem* rs = mCore ? mCore->GetRender() : qelcore::GetActiveRenderSystem();
        const int pw = static_cast<int>(mDecoder->info.pic_width), ph = static_cast<int>(mDecoder->info.pic_height);
        // The texture has exactly the picture's size, because Picture writes its rows one after
        // another without gaps. With no render system a plain buffer of that size takes its place.
        if (rs) rs->CreateTexture(pw, ph, 1, 0, 21, 1, mFrame);
        else mFrame.Assign(nullptr, L"", pw, ph, std::vector<std::uint32_t>(std::size_t(pw) * std::size_t(ph), 0u));
        qelvideo::VideoLog(qelcore::ELogLevel::Info,
                           qelcore::FormatW(L"video %ls: %i x %i, %i frames, %.3f s", name.c_str(), pw, ph,
                                            mDecoder->frames, static_cast<double>(mDuration)));
    } else {
        // The clip is still created and the call succeeds, but its duration stays 0 and it has
        // neither picture nor sound, since PrepareSound also needs the decoder.
        mDecoder.reset();
        const std::wstring msg = qelcore::FormatW(L"video %ls has no Theora stream: no picture", name.c_str());
        QEL_LOG_WARNING(L"%ls", msg.c_str());
        qelvideo::VideoLog(qelcore::ELogLevel::Warning, msg);
    }

    mClipName = clipName ? clipName : L"";
    mClipFile = name;
    mWidth = width;
    mHeight = height;
    mTime = 0.0f;
    mPlaying = false;
    mCreated = true;
    // Registered once, however often the clip is created anew; if there is no player yet, the next
    // CreateClip tries again.
    if (!mRegistered) {
        if (qelvideo::CVideoPlayer* player = Player()) {
            player->AddClip(this);
            mRegistered = true;
        }
    }
    return 0;
}

void CVideoObject3D::Rewind()
{
    // With no frame decoded the decoder still stands at the start, so reopening is saved. If
    // reopening fails the decoder is dropped, which is why ShowTime tests for it again after a
    // rewind.
    if (!mDecoder || mDecoder->frame < 0) return;
    if (!mDecoder->Open()) mDecoder.reset();
}

void CVideoObject3D::ShowTime(float seconds)
{
    if (!mDecoder) return;
    // The small addition makes up for float rounding: 0.7 is stored as slightly less, so at 30
    // frames a second the product is 20.9999996 and would give frame 20 instead of 21.
    int target = static_cast<int>(std::floor(static_cast<double>(seconds) * mDecoder->Fps() + 1e-6));
    // Time at the very end stays on the last frame: 10 seconds at 30 frames a second asks for 300
    // and gets 299.
    if (mDecoder->frames > 0) target = std::min(target, mDecoder->frames - 1);
    target = std::max(target, 0);
    // The decoder can only go forward, as frames build on earlier ones, so going back means
    // starting from the first frame again.
    if (target < mDecoder->frame) Rewind();
    if (!mDecoder) return;
    // Every frame on the way has to be decoded, but just the last is converted: going from frame
    // 10 to 14 takes four decodes and one Picture.
    bool advanced = false;
    while (mDecoder->frame < target && mDecoder->NextFrame()) advanced = true;
    // After a rewind the texture may already hold the frame that was reached, and then it needn't
    // be written again.
    if (!advanced || mDecoder->frame == mShownFrame) return;
    mShownFrame = mDecoder->frame;
    if (auto* texels = static_cast<std::uint32_t*>(mFrame.LockRect())) {
        mDecoder->Picture(texels);
        mFrame.UnlockRect();
    }
}

void CVideoObject3D::PrepareSound()
{
    if (mSoundTried || !mDecoder) return;
    qeldevice::IAudioDevice* audio = Audio();
    if (!audio) return; // tried again once a device is open
    // Set before decoding, so a clip without a sound track isn't decoded again at each start.
    mSoundTried = true;
    std::vector<std::uint8_t> wav = DecodeVorbisTrack(mDecoder->bytes);
    if (wav.empty()) return;
    mSound = audio->LoadSound(wav);
    // The device is remembered with the sound, because the sound's number means something to that
    // device only; playing, pausing and freeing all go through it.
    mSoundDevice = mSound ? audio : nullptr;
}

void CVideoObject3D::StartVoice()
{
    StopVoice();
    PrepareSound();
    if (!mSound || !mSoundDevice || !mSoundDevice->IsOpen()) return;
    mVoice = mSoundDevice->Start(mSound, mLoop, 1.0f, 0.0f);
    mVoiceHeld = false;
    // A clip started during a freeze has its voice held at once instead of playing until the next
    // update.
    FollowFreeze();
}

void CVideoObject3D::StopVoice()
{
    if (mVoice && mSoundDevice && mSoundDevice->IsOpen()) mSoundDevice->StopVoice(mVoice, 0.0f);
    mVoice = 0;
    mVoiceHeld = false;
}

// The player's freeze holds the picture (it stops advancing clips); the
// sound is held here, on the clip's next update or draw.
void CVideoObject3D::FollowFreeze()
{
    if (!mVoice || !mSoundDevice || !mSoundDevice->IsOpen()) return;
    qelvideo::CVideoPlayer* player = Player();
    const bool frozen = player && player->IsFrozen();
    // The device is called only when the state changes, so this can run on every update and draw.
    if (frozen != mVoiceHeld) {
        mSoundDevice->PauseVoice(mVoice, frozen);
        mVoiceHeld = frozen;
    }
}

void CVideoObject3D::Start(bool loop)
{
    if (!mCreated) return;
    mPlaying = true;
    mLoop = loop;
    mTime = 0.0f;
    Rewind();
    // The first frame is shown right away, without waiting for the first Advance.
    ShowTime(0.0f);
    StartVoice();
}

void CVideoObject3D::Play(int) { Start(false); }

void CVideoObject3D::PlayLoop(int) { Start(true); }

void CVideoObject3D::Stop(int)
{
    mPlaying = false;
    // The time goes back to the start, but the texture isn't touched, so Render keeps drawing the
    // last picture shown.
    mTime = 0.0f;
    StopVoice();
}

void CVideoObject3D::Advance(float seconds)
{
    FollowFreeze();
    // Written as a negated comparison so that a step that isn't a number is turned away along with
    // zero and negative ones.
    if (!mPlaying || !(seconds > 0.0f)) return;
    mTime += seconds;
    if (mTime >= mDuration) {
        if (mLoop) {
            // A clip without a picture keeps playing at its start.
            mTime = mDuration > 0.0f ? std::fmod(mTime, mDuration) : 0.0f;
            Rewind();
        } else {
            // Returns without ShowTime, so the picture last shown stays on the quad.
            mTime = mDuration;
            mPlaying = false;
            mVoice = 0; // its sound plays out on its own
            return;
        }
    }
    ShowTime(mTime);
}

long CVideoObject3D::Update(float seconds, CMouseCursor*)
{
    // A registered clip is advanced by the player; advancing it here too would count the same time
    // twice. Without a player the clip moves its own time.
    if (!mRegistered) Advance(seconds);
    else FollowFreeze();
    return 0;
}

long CVideoObject3D::Render()
{
    FollowFreeze();
    if (!mCreated || !mVisible || !(mAlpha > 0.0f) || !mCore) return 0;
    qelcore::CRenderSystem* rs = mCore->GetRender();
    if (!rs) return 0;
    // Until a frame has been shown, the quad is drawn without a picture.
    const qelcore::CTexture* picture = mShownFrame >= 0 ? &mFrame : nullptr;
    rs->DrawTexturedQuad(picture, GetTempMatrix3D(), static_cast<float>(mWidth), static_cast<float>(mHeight), mAlpha,
                         mRender2D, mClipName);
    return 0;
}

} // namespace qelgame

// Writes a tiny Ogg Theora clip for the game's data set: a dusk sky whose
// colour shifts over time with a moon crossing it, so a played clip is easy to
// tell from a frozen one. No sound track: the game plays the film's music as
// a named sound of its own.
//
//   make_clip OUTPUT SECONDS [FPS] [HUE]
//
// The picture is 64 x 36 (in a 64 x 48 coded frame); HUE (0..255) tints the sky.
// Build and run through tools/make_clips.sh.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFrameW = 64, kFrameH = 48; // coded size: multiples of 16
constexpr int kPicW = 64, kPicH = 36, kPicY = 6;

void WritePages(ogg_stream_state& s, std::FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&s, &page) : ogg_stream_pageout(&s, &page)) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    }
}

unsigned char Clamp(double v) { return static_cast<unsigned char>(v < 16 ? 16 : v > 235 ? 235 : v); }

// One frame of the picture in 4:2:0: luma full size, chroma half size.
void DrawFrame(int k, int frames, int hue, std::vector<unsigned char>& y, std::vector<unsigned char>& cb,
               std::vector<unsigned char>& cr)
{
    const double t = frames > 1 ? static_cast<double>(k) / (frames - 1) : 0.0;
    const double moonX = 8 + t * (kPicW - 16), moonY = kPicY + 10 + 6 * std::sin(t * 3.14159265);
    for (int row = 0; row < kFrameH; ++row)
        for (int col = 0; col < kFrameW; ++col) {
            const double dx = col - moonX, dy = row - moonY;
            const bool moon = dx * dx + dy * dy < 16.0;
            const double sky = 30 + 50 * t + 40.0 * (kFrameH - row) / kFrameH;
            y[static_cast<std::size_t>(row * kFrameW + col)] = Clamp(moon ? 220 : sky);
        }
    for (int row = 0; row < kFrameH / 2; ++row)
        for (int col = 0; col < kFrameW / 2; ++col) {
            const std::size_t i = static_cast<std::size_t>(row * (kFrameW / 2) + col);
            cb[i] = Clamp(128 + 40 * std::cos(hue / 40.0 + t));
            cr[i] = Clamp(128 + 30 * std::sin(hue / 40.0 + t));
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SECONDS [FPS] [HUE]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const int fps = argc > 3 ? std::atoi(argv[3]) : 8;
    const int hue = argc > 4 ? std::atoi(argv[4]) : 0;
    const int frames = static_cast<int>(std::lround(seconds * fps));
    if (seconds <= 0 || fps <= 0 || frames < 1) {
        std::fprintf(stderr, "make_clip: bad length or rate\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }

    th_info ti;
    th_info_init(&ti);
    ti.frame_width = kFrameW;
    ti.frame_height = kFrameH;
    ti.pic_width = kPicW;
    ti.pic_height = kPicH;
    ti.pic_x = 0;
    ti.pic_y = kPicY;
    ti.fps_numerator = static_cast<ogg_uint32_t>(fps);
    ti.fps_denominator = 1;
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.pixel_fmt = TH_PF_420;
    ti.quality = 40;
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    th_info_clear(&ti);
    if (!enc) {
        std::fprintf(stderr, "make_clip: encoder refused the settings\n");
        std::fclose(out);
        return 1;
    }
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state video;
    ogg_stream_init(&video, 1);
    ogg_packet op;
    // The first header alone on the first page, the others after it.
    th_encode_flushheader(enc, &tc, &op);
    ogg_stream_packetin(&video, &op);
    WritePages(video, out, true);
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&video, &op);
    WritePages(video, out, true);

    std::vector<unsigned char> y(kFrameW * kFrameH), cb(kFrameW * kFrameH / 4), cr(kFrameW * kFrameH / 4);
    for (int k = 0; k < frames; ++k) {
        DrawFrame(k, frames, hue, y, cb, cr);
        th_ycbcr_buffer buf = {{kFrameW, kFrameH, kFrameW, y.data()},
                               {kFrameW / 2, kFrameH / 2, kFrameW / 2, cb.data()},
                               {kFrameW / 2, kFrameH / 2, kFrameW / 2, cr.data()}};
        th_encode_ycbcr_in(enc, buf);
        while (th_encode_packetout(enc, k == frames - 1, &op) > 0) ogg_stream_packetin(&video, &op);
        WritePages(video, out, false);
    }
    WritePages(video, out, true);

    ogg_stream_clear(&video);
    th_comment_clear(&tc);
    th_encode_free(enc);
    std::fclose(out);
    return 0;
}

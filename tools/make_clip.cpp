// Writes a small Ogg Theora clip for the game's data set. No sound track: the
// game plays the film's music as a named sound of its own.
//
//   make_clip OUTPUT SECONDS [FPS] [HUE]
//     a dusk sky whose colour shifts over time with a moon crossing it, so a
//     played clip is easy to tell from a frozen one: 64 x 36 (in a 64 x 48
//     coded frame); HUE (0..255) tints the sky.
//   make_clip OUTPUT SECONDS FPS --scenes LIST
//     a film of still scenes: LIST has one line per scene, the second it
//     starts at and its picture (a PNG beside LIST, 256 x 144), in order;
//     each scene fades in over the one before it.
//
// Build and run through tools/make_clips.sh.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrameW = 64, kFrameH = 48; // coded size: multiples of 16
constexpr int kPicW = 64, kPicH = 36, kPicY = 6;
constexpr int kSceneW = 256, kSceneH = 144; // the scenes' size, coded as it is
constexpr double kSceneFade = 0.75;        // seconds a scene takes to fade in

unsigned char Clamp(double v) { return static_cast<unsigned char>(v < 16 ? 16 : v > 235 ? 235 : v); }

struct SScene {
    double start = 0;
    std::vector<unsigned char> rgb; // kSceneW x kSceneH, 3 bytes a pixel
};

bool ReadScenes(const std::string& list, std::vector<SScene>& scenes)
{
    std::ifstream in(list);
    if (!in) {
        std::fprintf(stderr, "make_clip: cannot read %s\n", list.c_str());
        return false;
    }
    const std::string dir = list.find('/') == std::string::npos ? "." : list.substr(0, list.rfind('/'));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        SScene scene;
        std::string name;
        if (!(words >> scene.start >> name)) continue;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load((dir + "/" + name).c_str(), &w, &h, &n, 3);
        if (!pixels || w != kSceneW || h != kSceneH) {
            std::fprintf(stderr, "make_clip: %s is not a %d x %d picture\n", name.c_str(), kSceneW, kSceneH);
            stbi_image_free(pixels);
            return false;
        }
        scene.rgb.assign(pixels, pixels + kSceneW * kSceneH * 3);
        stbi_image_free(pixels);
        scenes.push_back(std::move(scene));
    }
    if (scenes.empty()) std::fprintf(stderr, "make_clip: no scenes in %s\n", list.c_str());
    return !scenes.empty();
}

// The frame at time t in 4:2:0 (studio range, BT.601): the scene of that time,
// fading in over the one before it.
void SceneFrame(const std::vector<SScene>& scenes, double t, std::vector<unsigned char>& y,
                std::vector<unsigned char>& cb, std::vector<unsigned char>& cr)
{
    std::size_t k = 0;
    while (k + 1 < scenes.size() && scenes[k + 1].start <= t) ++k;
    const double mix = k > 0 ? std::clamp((t - scenes[k].start) / kSceneFade, 0.0, 1.0) : 1.0;
    const std::vector<unsigned char>& now = scenes[k].rgb;
    const std::vector<unsigned char>& before = scenes[k > 0 ? k - 1 : 0].rgb;
    auto rgb = [&](int col, int row, int c) {
        const std::size_t i = static_cast<std::size_t>((row * kSceneW + col) * 3 + c);
        return before[i] + (now[i] - before[i]) * mix;
    };
    for (int row = 0; row < kSceneH; ++row)
        for (int col = 0; col < kSceneW; ++col)
            y[static_cast<std::size_t>(row * kSceneW + col)] =
                Clamp(16 + (65.481 * rgb(col, row, 0) + 128.553 * rgb(col, row, 1) + 24.966 * rgb(col, row, 2)) / 255);
    for (int row = 0; row < kSceneH / 2; ++row)
        for (int col = 0; col < kSceneW / 2; ++col) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    r += rgb(2 * col + dx, 2 * row + dy, 0) / 4;
                    g += rgb(2 * col + dx, 2 * row + dy, 1) / 4;
                    b += rgb(2 * col + dx, 2 * row + dy, 2) / 4;
                }
            const std::size_t i = static_cast<std::size_t>(row * (kSceneW / 2) + col);
            cb[i] = Clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
            cr[i] = Clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
        }
}

void WritePages(ogg_stream_state& s, std::FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&s, &page) : ogg_stream_pageout(&s, &page)) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    }
}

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
        std::fprintf(stderr, "usage: %s OUTPUT SECONDS [FPS] [HUE]\n       %s OUTPUT SECONDS FPS --scenes LIST\n",
                     argv[0], argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const int fps = argc > 3 ? std::atoi(argv[3]) : 8;
    const bool filmed = argc > 5 && std::string(argv[4]) == "--scenes";
    const int hue = argc > 4 && !filmed ? std::atoi(argv[4]) : 0;
    std::vector<SScene> scenes;
    if (filmed && !ReadScenes(argv[5], scenes)) return 1;
    const int frameW = filmed ? kSceneW : kFrameW, frameH = filmed ? kSceneH : kFrameH;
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
    ti.frame_width = static_cast<ogg_uint32_t>(frameW);
    ti.frame_height = static_cast<ogg_uint32_t>(frameH);
    ti.pic_width = static_cast<ogg_uint32_t>(filmed ? kSceneW : kPicW);
    ti.pic_height = static_cast<ogg_uint32_t>(filmed ? kSceneH : kPicH);
    ti.pic_x = 0;
    ti.pic_y = filmed ? 0 : kPicY;
    ti.fps_numerator = static_cast<ogg_uint32_t>(fps);
    ti.fps_denominator = 1;
    ti.aspect_numerator = ti.aspect_denominator = 1;
    ti.pixel_fmt = TH_PF_420;
    ti.quality = filmed ? 48 : 40; // the scenes' figures are small: a little more detail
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

    const std::size_t area = static_cast<std::size_t>(frameW * frameH);
    std::vector<unsigned char> y(area), cb(area / 4), cr(area / 4);
    for (int k = 0; k < frames; ++k) {
        if (filmed) SceneFrame(scenes, static_cast<double>(k) / fps, y, cb, cr);
        else DrawFrame(k, frames, hue, y, cb, cr);
        th_ycbcr_buffer buf = {{frameW, frameH, frameW, y.data()},
                               {frameW / 2, frameH / 2, frameW / 2, cb.data()},
                               {frameW / 2, frameH / 2, frameW / 2, cr.data()}};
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

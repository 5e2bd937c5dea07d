// The mix as a phone speaker plays it, measured on the clips the build made: loudness matched by
// role, most of every clip's energy where a small speaker reaches, clean first and last samples, and
// the two blips of the exploration scene told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sound_synth.h"

namespace {

constexpr int kRate = 44100;

std::filesystem::path soundDir() { return std::filesystem::path(HOSHI_BINARY_DIR) / "sounds"; }

// A 16-bit mono WAV of ours, as floats; empty when it cannot be read.
std::vector<float> readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF") return out;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::string(bytes.data() + at, 4) == "data") {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2) {
                int16_t v;
                std::memcpy(&v, bytes.data() + i, 2);
                out.push_back(static_cast<float>(v) / 32767.0f);
            }
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

struct Spectrum {
    double lowShare = 0;  // of the energy below 300 Hz
    double centroid = 0;  // Hz
};

Spectrum spectrumOf(const std::vector<float>& s) {
    size_t n = 1;
    while (n < s.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i) a[i] = s[i];
    fft(a);
    double low = 0, all = 0, weighted = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * kRate / static_cast<double>(n), e = std::norm(a[k]);
        all += e;
        weighted += e * hz;
        if (hz < 300) low += e;
    }
    return {all > 0 ? low / all : 0, all > 0 ? weighted / all : 0};
}

struct Clip {
    std::vector<float> samples;
    double db = 0;       // loudness, K-weighted over the loudest 400 ms
    double peakDb = 0;   // the loudest 50 ms
    Spectrum spectrum;
};

const std::map<std::string, Clip>& builtClips() {
    static const std::map<std::string, Clip> clips = [] {
        std::map<std::string, Clip> out;
        if (!std::filesystem::is_directory(soundDir())) return out;
        for (const auto& e : std::filesystem::directory_iterator(soundDir())) {
            if (e.path().extension() != ".wav") continue;
            Clip c;
            c.samples = readWav(e.path());
            c.db = SoundSynth::loudness(c.samples);
            c.peakDb = SoundSynth::loudestDb(c.samples);
            c.spectrum = spectrumOf(c.samples);
            out[e.path().stem().string()] = std::move(c);
        }
        return out;
    }();
    return clips;
}

// The channel volume a clip usually plays at: dedicated channels as their scene files set them, the
// shared channel at its own volume, or the one its effect sets.
double channelDb(const std::string& name) {
    static const std::map<std::string, double> volume{
        {"game_click", 0.8}, {"game_find", 0.8}, {"game_hint", 0.8}, {"game_map", 0.8}, {"game_hiru", 0.8},
        {"game_yoru", 0.8}, {"game_ship", 0.3}, {"game_lier_heart", 0.8}, {"game_human_tap", 0.9},
        {"end_click", 0.8}, {"end_gray_ship", 0.7}, {"end_bgm", 0.6}, {"end_bgm_theme", 0.6}, {"end_message", 0.7},
        {"end_fish_engine", 0.8}, {"end_flower", 0.3}, {"end_phone_camera", 0.4}, {"end_mirror_pen", 0.3},
        {"title_click", 0.8}, {"title_start", 0.8}, {"title_hint", 0.8}};
    auto it = volume.find(name);
    return 20 * std::log10(it != volume.end() ? it->second : 1.0);
}
double playedDb(const std::string& name, const Clip& c) { return c.db + channelDb(name); }

#define REQUIRE_BUILT_CLIPS()                                                                       \
    if (builtClips().empty()) GTEST_SKIP() << "no built clips in " << soundDir() << " (HOSHI_SOUNDS off)"

}  // namespace

// Roles whose clips the player hears at one loudness: K-weighted over the loudest 400 ms as played
// (channel volume included), as the ear takes a low thump and a bright chime alike; the loudest 50 ms
// would call a short low thump as loud as a chime the ear hears 6 dB louder.
const std::map<std::string, std::vector<std::string>>& roles() {
    static const std::map<std::string, std::vector<std::string>> r{
        {"taps", {"game_click", "end_click", "title_click", "game_message", "end_message", "game_phone_input",
                  "game_mirror_input", "game_human_tap"}},
        {"cues", {"game_find", "game_hint", "game_map", "game_hiru", "game_yoru", "game_phone_correct",
                  "game_mirror_correct", "game_lier_correct", "game_lier_incorrect", "game_lier_last",
                  "game_lier_heart", "title_start", "title_hint", "end_gray_ship", "end_fish_engine",
                  "end_phone_fail", "end_money", "end_weapon", "end_letter", "end_mirror_open",
                  "end_attack"}},
        {"turned down by their scene", {"game_ship", "end_flower", "end_mirror_pen", "end_phone_camera"}},
        {"music", {"end_bgm"}},
        {"repeated under the lines", {"end_fish_hane"}},
        {"under the result panel", {"end_bgm_theme"}},
    };
    return r;
}

TEST(SoundMix, EveryBuiltClipHasARole) {
    REQUIRE_BUILT_CLIPS();
    std::map<std::string, int> seen;
    for (const auto& [role, names] : roles())
        for (const std::string& n : names) ++seen[n];
    for (const auto& [name, c] : builtClips()) EXPECT_EQ(seen[name], 1) << name;
    EXPECT_EQ(seen.size(), builtClips().size());
}

TEST(SoundMix, ClipsOfOneRoleAreEquallyLoud) {
    REQUIRE_BUILT_CLIPS();
    for (const auto& [role, names] : roles()) {
        SCOPED_TRACE(role);
        double lo = 1e9, hi = -1e9;
        for (const std::string& n : names) {
            ASSERT_TRUE(builtClips().count(n)) << n;
            const double db = playedDb(n, builtClips().at(n));
            lo = std::min(lo, db);
            hi = std::max(hi, db);
        }
        EXPECT_LE(hi - lo, 3.0);
    }
    // The two inputs that do the same job, and the clicks of the three scenes, closer still.
    const auto db = [](const char* n) { return playedDb(n, builtClips().at(n)); };
    EXPECT_NEAR(db("game_mirror_input"), db("game_phone_input"), 1.0);
    EXPECT_NEAR(db("game_click"), db("title_click"), 1.0);
    EXPECT_NEAR(db("game_click"), db("end_click"), 1.0);
    // Cues stand out from the taps, and nothing shouts, in loudness nor in its loudest moment.
    EXPECT_GT(db("game_find"), db("game_click") + 3.0);
    for (const auto& [name, c] : builtClips()) {
        EXPECT_LE(playedDb(name, c), -12.0) << name;
        EXPECT_LE(c.peakDb + channelDb(name), -8.0) << name;
    }
    // The heartbeat under the accusation's tensest pages is as loud as the cues around it, and the
    // fish ending's splash, heard again and again under the lines, stays under them.
    EXPECT_NEAR(db("game_lier_heart"), db("game_lier_correct"), 1.0);
    EXPECT_LT(db("end_fish_hane"), db("end_fish_engine") - 3.0);
    // The theme that carries the result panel on is heard, a few dB under the melody before it.
    EXPECT_LT(db("end_bgm_theme"), db("end_bgm") - 3.0);
    EXPECT_GT(db("end_bgm_theme"), db("end_bgm") - 9.0);
}

TEST(SoundMix, EveryClipReachesAPhoneSpeaker) {
    REQUIRE_BUILT_CLIPS();
    for (const auto& [name, c] : builtClips()) EXPECT_LT(c.spectrum.lowShare, 0.5) << name << ": energy below 300 Hz";
}

TEST(SoundMix, EveryClipStartsAndEndsInSilence) {
    REQUIRE_BUILT_CLIPS();
    for (const auto& [name, c] : builtClips()) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(c.samples.empty());
        EXPECT_LT(std::abs(c.samples.front()), 2e-3);
        EXPECT_LT(std::abs(c.samples.back()), 2e-3);
    }
}

// The conversation's page tick and the buttons' click sound different: pitch and length apart.
TEST(SoundMix, PageTickAndButtonClickAreToldApart) {
    REQUIRE_BUILT_CLIPS();
    const Clip& click = builtClips().at("game_click");
    const Clip& page = builtClips().at("game_message");
    const double ratio = std::max(click.spectrum.centroid, page.spectrum.centroid) /
                         std::min(click.spectrum.centroid, page.spectrum.centroid);
    EXPECT_GT(ratio, 1.8);
}

// Not a check: the table behind the figures, printed with --gtest_also_run_disabled_tests.
TEST(SoundMix, DISABLED_Measurements) {
    REQUIRE_BUILT_CLIPS();
    for (const auto& [name, c] : builtClips())
        std::printf("%-22s %6.2fs  loud %6.1f dB  played %6.1f dB  low %5.1f%%  centroid %6.0f Hz  first %.4f last %.4f\n",
                    name.c_str(), static_cast<double>(c.samples.size()) / kRate, c.db, playedDb(name, c),
                    100 * c.spectrum.lowShare, c.spectrum.centroid, c.samples.front(), c.samples.back());
}

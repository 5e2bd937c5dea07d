/*
 * Checks the sound synthesizer along its whole path: JSON text goes through parseRecipes to Recipe
 * values, render turns a recipe into float samples, loudness measures samples and encodeWav packs
 * them into a WAV file. The SoundSynthRecipes tests run on the game's real recipes file, so an
 * edit to that asset can fail them with no change in code. The other tests build small recipes,
 * note sequences, envelopes or sample vectors in place, with expected values that can be worked
 * out by hand. The parsed game recipes are the one thing tests share, and they are read-only, so
 * the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tools/sound_synth.h"

using namespace SoundSynth;

namespace {

// A file that cannot be opened gives an empty string here, not an error; the trouble then shows up
// in the code that uses the text.
std::string readRecipesFile() {
    std::ifstream in(std::string(HOSHI_SOURCE_DIR) + "/assets/sounds/recipes.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The function-local static parses the file on first use and keeps the result until the program
// ends, so references into it stay valid across tests. If parsing throws, the static stays unset
// and the next call tries again.
const std::vector<Recipe>& gameRecipes() {
    static const std::vector<Recipe> recipes = parseRecipes(readRecipesFile());
    return recipes;
}

// Throws on an unknown name, so a renamed or missing clip fails the calling test at once. The
// reference points into the shared list.
const Recipe& gameRecipe(const std::string& name) {
    for (const auto& r : gameRecipes())
        if (r.name == name) return r;
    throw std::runtime_error("no recipe " + name);
}

// A one-clip recipes file around the given clip body.
std::string oneClip(const std::string& body) { return R"({"clips": {"test": )" + body + "}}"; }

// Returns a copy, because the parsed vector is a temporary that is gone when the function returns.
Recipe parseOne(const std::string& body) { return parseRecipes(oneClip(body)).at(0); }

// Largest absolute sample from `from` up to but not including `to`, both in seconds. The end is
// clamped to the clip, and a window wholly past it gives 0.0, which passes any "is quiet here"
// check, so keep windows inside the clip's duration.
double peakBetween(const std::vector<float>& s, double from, double to) {
    double peak = 0.0;
    size_t end = std::min(s.size(), static_cast<size_t>(to * SAMPLE_RATE));
    for (size_t i = static_cast<size_t>(from * SAMPLE_RATE); i < end; ++i)
        peak = std::max(peak, static_cast<double>(std::abs(s[i])));
    return peak;
}

}  // namespace

// Comparing whole sets works both ways: a missing recipe fails, and so does an extra one that has
// not been added to this list.
TEST(SoundSynthRecipes, EveryClipTheScenesLoadHasARecipe) {
    const std::set<std::string> expected{
        "game_click", "game_find", "game_hint", "game_map", "game_hiru", "game_yoru", "game_phone_input",
        "game_phone_correct", "game_mirror_input", "game_mirror_correct", "game_ship", "game_lier_heart",
        "game_lier_correct", "game_human_tap", "game_message", "game_lier_incorrect", "game_lier_last",
        "end_click", "end_gray_ship", "end_bgm", "end_bgm_theme", "end_message", "end_fish_engine", "end_flower", "end_fish_hane",
        "end_phone_fail", "end_phone_camera", "end_money", "end_weapon", "end_letter", "end_mirror_open",
        "end_mirror_pen", "end_attack", "title_click", "title_start", "title_hint"};
    std::set<std::string> names;
    for (const auto& r : gameRecipes()) names.insert(r.name);
    EXPECT_EQ(names, expected);
}

// Every clip: exact length, peak at its target and never near full scale, no offset, silent ends
// (or, for the looping music, a seamless joint), and nothing of it cut off by its duration.
TEST(SoundSynthRecipes, EveryClipRendersCleanly) {
    for (const auto& recipe : gameRecipes()) {
        SCOPED_TRACE(recipe.name);
        Rendered clip = render(recipe);
        const auto& s = clip.samples;
        // ASSERT, since front() and back() below need a clip with samples. A failed ASSERT leaves
        // the whole test, so the clips after this one go unchecked in that run.
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(recipe.duration * SAMPLE_RATE)));
        double peak = 0.0, sum = 0.0;
        for (float v : s) {
            // Checked per sample because std::max(peak, NaN) returns the old peak, so a NaN would
            // not show up in the peak.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, static_cast<double>(std::abs(v)));
            sum += v;
        }
        EXPECT_LE(peak, PEAK_LIMIT);
        // A recipe with a level is held to its loudness, and its peak may then fall anywhere up to
        // PEAK_LIMIT; without one, the peak itself is the target.
        if (recipe.level) EXPECT_NEAR(loudness(s), *recipe.level, 0.05);
        else EXPECT_NEAR(peak, recipe.peak, 0.02);
        // The mean of all samples: a wave centred on zero averages out, while a constant shift
        // stays.
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 0.005) << "offset";
        if (recipe.loop) {
            // In a loop the first sample plays straight after the last, so the two must lie close
            // together but need not be near zero.
            EXPECT_LT(std::abs(s.front() - s.back()), 0.05) << "the loop joint jumps";
        } else {
            EXPECT_LT(std::abs(s.front()), 1e-3);
            EXPECT_LT(std::abs(s.back()), 1e-3);
            // A first sample near zero is not enough: a wave that leaps up within the first half
            // millisecond is still heard as a click.
            EXPECT_LT(peakBetween(s, 0.0, 0.0005), 0.2 * recipe.peak) << "starts with a click";
            EXPECT_LT(clip.cutLevel, 0.05) << "sound runs on past the end";
        }
    }
}

TEST(SoundSynthRecipes, LongClipsLastAsTheirScenesNeed) {
    // Shortest and longest allowed duration for each clip, in seconds.
    const std::map<std::string, std::pair<double, double>> spans{
        {"game_ship", {2.5, 3.5}}, {"end_gray_ship", {3.5, 4.5}}, {"end_fish_engine", {2.5, 3.5}},
        {"end_bgm", {29.0, 31.0}}, {"end_fish_hane", {0.1, 1.0}},  // flaps every 1.9 s
    };
    for (const auto& [name, span] : spans) {
        SCOPED_TRACE(name);
        double d = gameRecipe(name).duration;
        EXPECT_GE(d, span.first);
        EXPECT_LE(d, span.second);
    }
    // The final melody plays once: it ends on its home chord and fades, it does not turn back to loop.
    EXPECT_FALSE(gameRecipe("end_bgm").loop);
    EXPECT_GE(gameRecipe("end_bgm").fadeOut, 1.0);
}

TEST(SoundSynthRecipes, RenderingIsTheSameEveryTime) {
    const Recipe& noisy = gameRecipe("end_letter");
    // Exact float equality, so random state carried over from one render to the next would fail
    // here.
    EXPECT_EQ(render(noisy).samples, render(noisy).samples);
}

// Each semitone multiplies the pitch by 2^(1/12), counted from A4 = 440. C4 lies nine semitones
// below: 440 * 2^(-9/12) = 261.6256. The octave digit belongs to the letter before the accidental
// is applied, so B#3 is the same pitch as C4, not C3.
TEST(SoundSynthNotes, NoteNamesGiveEqualTemperedPitches) {
    const std::vector<std::pair<std::string, double>> cases{
        {"A4", 440.0}, {"A5", 880.0}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
        {"Bb3", 233.0819}, {"E2", 82.4069}, {"B#3", 261.6256}, {"C-1", 8.1758}};
    for (const auto& [name, hz] : cases) EXPECT_NEAR(noteFrequency(name), hz, 1e-3) << name;
    // In turn: empty, unknown letter, no octave, lower case, a two-digit octave, an accidental
    // without octave, and an accidental after the octave.
    for (const char* bad : {"", "H4", "C", "c4", "C44", "C#", "A4b"})
        EXPECT_THROW(noteFrequency(bad), RecipeError) << bad;
}

TEST(SoundSynthNotes, SequenceTimesChordsRestsAndHits) {
    SequenceOptions opt;
    opt.tempo = 120.0;  // half a second a beat
    opt.gate = 0.5;
    opt.hitFreq = 55.0;
    opt.beatsPerBar = 4.0;
    // At 0.5 s a beat, C5 starts at 0, E5 at 0.5 and G5 at 1.0. The chord starts at 2.0 and lasts
    // 3 beats, or 1.5 s, so its gate is 0.75. The rest fills 3.5 to 3.75, then the hit sounds with
    // gate 0.25 * 0.5 = 0.125. Both bars add up to 4 beats.
    auto notes = parseSequence("C5:1 E5 G5:2 | C4+E4+G4:3 r:1/2 x:1/2:0.6", opt);
    // Three single notes, three from the chord and one hit; the rest moves time on but adds no
    // note. ASSERT, because the loop below indexes startGate by the same k.
    ASSERT_EQ(notes.size(), 7u);
    const std::vector<std::pair<double, double>> startGate{{0.0, 0.25}, {0.5, 0.25}, {1.0, 0.5}, {2.0, 0.75},
                                                           {2.0, 0.75}, {2.0, 0.75}, {3.75, 0.125}};
    for (size_t k = 0; k < notes.size(); ++k) {
        EXPECT_NEAR(notes[k].start, startGate[k].first, 1e-9) << k;
        EXPECT_NEAR(notes[k].gate, startGate[k].second, 1e-9) << k;
    }
    EXPECT_NEAR(notes[1].freq.at(0, 1), noteFrequency("E5"), 1e-9);  // length carried over from C5
    EXPECT_NEAR(notes[4].freq.at(0, 1), noteFrequency("E4"), 1e-9);
    EXPECT_NEAR(notes[6].freq.at(0, 1), 55.0, 1e-9);
    EXPECT_NEAR(notes[6].velocity, 0.6, 1e-9);
    EXPECT_NEAR(notes[0].velocity, 1.0, 1e-9);

    opt.transpose = 12;
    opt.beatsPerBar = 0.0;
    // Twelve semitones up doubles 440 to 880. beatsPerBar is back to 0 so that this lone note is
    // not held to the four-beat bar set above.
    EXPECT_NEAR(parseSequence("A4", opt).at(0).freq.at(0, 1), 880.0, 1e-9);
}

TEST(SoundSynthNotes, SequenceFaultsAreCaught) {
    SequenceOptions waltz;
    waltz.beatsPerBar = 3.0;
    // Each text holds a single fault, so the message found can come from that fault alone. Bars
    // are counted from 1 in the messages.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C5:1 E5:1 | G5:3", "bar 1 has 2 beats"},
        {"C5:3 | G5:2 E5:2", "bar 2 has 4 beats"},
        {"C5:3 | G5:2", "bar 2 has 2 beats"},  // the last bar counts too
        {"C5:0 E5:3", "bad length"},
        {"C5:1/0 E5:3", "bad length"},
        {"C5:3:1.5", "bad velocity"},
        {"Q5:3", "not a note"},
        {"C5:1:1:1", "bad note"}};
    // ADD_FAILURE is reached when nothing was thrown. An exception of another type is not caught
    // here and fails the test as well.
    for (const auto& [text, message] : cases) {
        try {
            parseSequence(text, waltz);
            ADD_FAILURE() << text << " was accepted";
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
        }
    }
}

TEST(SoundSynthReader, FaultyRecipesAreRejectedWithTheirPlace) {
    const std::string tone = R"({"wave": "sine", "freq": 440, "length": 0.1})";
    // Pairs of clip body and a part of the message it must give. The first case pins the full path
    // to the fault, clip name and layer index included; the others pin just the telling words, so
    // the rest of a message can be reworded freely.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "length": 0.1, "env": {"atack": 0.1}}]})",
         "test.layers[0].env: unknown key 'atack'"},
        {R"({"layers": [)" + tone + "]}", "'duration' is required"},
        {R"({"duration": 1, "layers": []})", "'layers' must be a list"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "length": 0.1, "env": {"a": 0}}]})",
         "'a' is 0, outside"},
        {R"({"duration": 1, "layers": [{"wave": "organ", "freq": 440, "length": 0.1}]})", "unknown wave 'organ'"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "length": 0.1}]})", "'freq' or 'notes' is required"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": "H4", "length": 0.1}]})", "not a note"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "notes": "C4:1 E4:1 |", "beatsPerBar": 3}]})",
         "notes: bar 1 has 2 beats"},
        {R"({"duration": 1, "layers": [{"wave": "square", "freq": 440, "length": 0.1,
                                       "fm": {"ratio": 2, "index": 1}}]})",
         "sine and triangle only"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "length": 0.1,
                                       "freq": {"from": 440, "to": 0.5, "curve": "exp"}}]})",
         "value 0.5 is outside"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": {"from": 440}, "length": 0.1}]})",
         "needs 'from' and 'to'"},
        {R"({"duration": 1, "peak": 1.0, "layers": [)" + tone + "]}", "'peak' is 1, outside"},
        {R"({"duration": 1, "layers": [)" + tone + "],}", "expected a key"},
        {R"({"duration": 1, "duration": 2, "layers": [)" + tone + "]}", "'duration' appears twice"},
    };
    for (const auto& [body, message] : cases) {
        try {
            parseOne(body);
            ADD_FAILURE() << body << " was accepted";
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << body << "\n  gave: " << e.what();
        }
    }
    try {
        // The newline puts the bad name on the second line of the text, which is the line number
        // the message must give.
        parseRecipes("{\"clips\": {\n\"Bad Name\": {}}}");
        ADD_FAILURE() << "a clip name with spaces was accepted";
    } catch (const RecipeError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(SoundSynthReader, CurvesRampOverTheirSpanOrTheirOwnTime) {
    // The second argument of at() is the span a curve stretches over when it has no time of its
    // own. freq has none and follows the 2.0 passed below; bend brings its own time and delay, so
    // the 9.0 passed to it must make no difference.
    Recipe r = parseOne(R"({"duration": 1, "layers": [{"wave": "sine", "length": 0.5,
        "freq": {"from": "A3", "to": "A5"},
        "bend": {"from": 0, "to": 12, "time": 0.2, "delay": 0.1},
        "vibrato": {"rate": {"points": [[0, 2], [1, 4], [2, 4]]}, "depth": 1}}]})");
    const Layer& layer = r.layers.at(0);
    const Curve& freq = layer.notes.at(0).freq;
    EXPECT_NEAR(freq.at(0.0, 2.0), 220.0, 1e-9);
    // Halfway is the geometric mean, sqrt(220 * 880) = 440; a straight ramp would give 550.
    EXPECT_NEAR(freq.at(1.0, 2.0), 440.0, 1e-6);  // pitches glide exponentially: halfway is an octave
    EXPECT_NEAR(freq.at(5.0, 2.0), 880.0, 1e-9);
    EXPECT_NEAR(layer.bend->at(0.05, 9.0), 0.0, 1e-9);
    // The bend waits 0.1 s and then ramps for 0.2 s: (0.2 - 0.1) / 0.2 is half of 12. From 0.3 s
    // on it holds its end value.
    EXPECT_NEAR(layer.bend->at(0.2, 9.0), 6.0, 1e-9);
    EXPECT_NEAR(layer.bend->at(0.4, 9.0), 12.0, 1e-9);
    // Points are [time, value] pairs joined by straight lines, so halfway from 2 to 4 is 3.
    EXPECT_NEAR(layer.vibrato->rate.at(0.5, 9.0), 3.0, 1e-9);
    EXPECT_NEAR(layer.vibrato->rate.at(1.5, 9.0), 4.0, 1e-9);
}

// level() takes the time since the note began and the time its gate closes. Attack climbs to 1 at
// 0.1 s, decay falls to the sustain of 0.5 at 0.3 s, and release starts from whatever level holds
// when the gate closes.
TEST(SoundSynthRender, EnvelopeAttacksDecaysAndReleasesFromWhereItIs) {
    Envelope env;
    env.attack = 0.1;
    env.decay = 0.2;
    env.sustain = 0.5;
    env.release = 0.4;
    EXPECT_NEAR(env.level(0.05, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(env.level(0.1, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(env.level(0.3, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(env.level(0.9, 1.0), 0.5, 1e-9);
    EXPECT_NEAR(env.level(1.4, 1.0), 0.0, 1e-9);
    // The release falls as a square: with half of it left, the factor is 0.5 * 0.5 = 0.25, not
    // 0.5.
    EXPECT_NEAR(env.level(1.2, 1.0), 0.5 * 0.25, 1e-9);  // halfway through the release
    EXPECT_NEAR(env.level(0.05, 0.05), 0.5, 1e-9);       // gate closed mid-attack: released from 0.5
    EXPECT_NEAR(env.level(0.25, 0.05), 0.5 * 0.25, 1e-9);
    EXPECT_EQ(env.level(-0.01, 1.0), 0.0);
}

TEST(SoundSynthRender, ToneHasThePitchAndLengthAsked) {
    Recipe r = parseOne(R"({"duration": 1.0, "fadeOut": 0.05, "layers": [
        {"wave": "sine", "freq": "A4", "length": 0.5, "env": {"a": 0.01, "r": 0.01}}]})");
    auto s = render(r).samples;
    int crossings = 0;
    // Starts at 1 because each sample is compared with the one before. Counting sign changes gives
    // the pitch whatever the clip's level.
    for (size_t i = 1; i < static_cast<size_t>(0.5 * SAMPLE_RATE); ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
    EXPECT_NEAR(crossings, 440, 3);  // two crossings a cycle for half a second
    EXPECT_GT(peakBetween(s, 0.2, 0.4), 0.65);
    EXPECT_LT(peakBetween(s, 0.53, 1.0), 0.01);  // released by 0.51 s
}

TEST(SoundSynthRender, SequenceAndRepeatPlaceTheirNotes) {
    // Here `freq` gives the pitch of the x hits. At tempo 120 they fall at 0 and 1.0 s, and a gate
    // of 0.2 beats' worth closes each after 0.1 s, so with the 0.01 s release the gap is silent
    // from 0.11 s.
    Recipe seq = parseOne(R"({"duration": 1.5, "layers": [{"wave": "triangle", "freq": 300, "tempo": 120, "gate": 0.2,
        "notes": "x:1 r:1 x:1", "env": {"a": 0.002, "r": 0.01}}]})");
    auto s = render(seq).samples;
    EXPECT_GT(peakBetween(s, 0.0, 0.1), 0.6);
    EXPECT_LT(peakBetween(s, 0.2, 0.95), 0.01);
    EXPECT_GT(peakBetween(s, 1.0, 1.1), 0.6);

    // Start, `at` and repeat offsets add up: 0.1 + {0, 0.5} + {0, 0.2} gives notes at 0.1, 0.3,
    // 0.6 and 0.8 s.
    Recipe rep = parseOne(R"({"duration": 1.0, "layers": [{"wave": "sine", "freq": 500, "length": 0.02,
        "start": 0.1, "at": [0, 0.5], "repeat": {"count": 2, "every": 0.2}, "env": {"a": 0.002, "r": 0.01}}]})");
    s = render(rep).samples;
    for (double t : {0.1, 0.3, 0.6, 0.8}) EXPECT_GT(peakBetween(s, t, t + 0.03), 0.5) << t;
    for (double t : {0.0, 0.2, 0.45, 0.7, 0.9}) EXPECT_LT(peakBetween(s, t, t + 0.04), 0.01) << t;
}

TEST(SoundSynthRender, EchoRepeatsAtItsDelayAndLevel) {
    Recipe r = parseOne(R"({"duration": 1.0, "layers": [{"wave": "sine", "freq": 1000, "length": 0.02,
        "env": {"a": 0.002, "r": 0.005}, "echo": {"delay": 0.3, "feedback": 0.5, "mix": 0.5}}]})");
    auto s = render(r).samples;
    double first = peakBetween(s, 0.0, 0.05), second = peakBetween(s, 0.3, 0.35), third = peakBetween(s, 0.6, 0.65);
    // The first echo comes at mix, 0.5 of the dry note, and the next is cut again by feedback to
    // 0.25. Ratios are compared so that the clip's final levelling cancels out.
    EXPECT_NEAR(second / first, 0.5, 0.02);
    EXPECT_NEAR(third / first, 0.25, 0.02);
    EXPECT_LT(peakBetween(s, 0.1, 0.28), 0.01);
}

TEST(SoundSynthRender, LowpassTakesTheHissOffNoise) {
    // Independent samples differ by twice their own energy on average, hence 2 for white noise,
    // while a smooth wave changes little from one sample to the next. Being a ratio, it does not
    // depend on how loud each clip was made.
    auto roughness = [](const std::vector<float>& s) {  // energy of sample-to-sample change over energy
        double diff = 0.0, energy = 0.0;
        for (size_t i = 1; i < s.size(); ++i) {
            diff += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
            energy += s[i] * s[i];
        }
        return diff / energy;
    };
    // The layer object is left open, so that one render can close it as it is and the other can
    // add the filter first.
    std::string noise = R"({"wave": "noise", "length": 0.4, "env": {"a": 0.01, "r": 0.01})";
    double white = roughness(render(parseOne(R"({"duration": 0.5, "layers": [)" + noise + "}]}")).samples);
    double soft = roughness(render(parseOne(R"({"duration": 0.5, "layers": [)" + noise +
                                            R"(, "lowpass": 1000, "poles": 2}]})")).samples);
    EXPECT_GT(white, 1.5);   // white noise: about 2
    EXPECT_LT(soft, 0.05);   // 1 kHz: about 0.02
}

TEST(SoundSynthRender, LoopTailsWrapRoundToTheStart) {
    // The note runs from 0.8 to 1.1 s and its release ends at 1.11 s, past the one-second clip in
    // both renders below.
    const std::string layer =
        R"({"wave": "sine", "freq": 440, "start": 0.8, "length": 0.3, "env": {"a": 0.01, "r": 0.01}})";
    auto looped = render(parseOne(R"({"duration": 1.0, "loop": true, "layers": [)" + layer + "]}"));
    EXPECT_GT(peakBetween(looped.samples, 0.0, 0.08), 0.5);  // the note's last 0.1 s plays at the start
    EXPECT_LT(peakBetween(looped.samples, 0.15, 0.75), 0.01);
    EXPECT_EQ(looped.cutLevel, 0.0);
    auto cut = render(parseOne(R"({"duration": 1.0, "layers": [)" + layer + "]}"));
    EXPECT_LT(peakBetween(cut.samples, 0.0, 0.7), 0.01);
    // Without a loop the note is still sounding at full strength when the clip ends, and cutLevel
    // reports it; the wrapped loop above loses nothing and reports exactly 0.
    EXPECT_GT(cut.cutLevel, 0.5);
}

TEST(SoundSynthWav, HeaderAndSamplesAre16BitMono44k) {
    auto wav = encodeWav({0.0f, 1.0f, -1.0f, 0.5f, 2.0f});
    // A 44-byte header and five samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 10u);
    // WAV numbers are little-endian, so the low byte comes first.
    auto u16 = [&](size_t at) { return wav[at] | (wav[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<unsigned>(u16(at)) | (static_cast<unsigned>(u16(at + 2)) << 16); };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 54 - 8 = 46.
    EXPECT_EQ(u32(4), 36u + 10u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);      // PCM
    EXPECT_EQ(u16(22), 1);      // mono
    EXPECT_EQ(u32(24), 44100u);
    // Bytes per second: 44100 samples * 1 channel * 2 bytes.
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 10u);
    // Samples are scaled by 32767 both ways, so -1.0 gives -32767 and not -32768; 0.5 gives
    // 16383.5, which rounds to 16384.
    const std::vector<int> samples{0, 32767, -32767, 16384, 32767};  // 2.0 is clamped
    for (size_t k = 0; k < samples.size(); ++k)
        EXPECT_EQ(static_cast<int16_t>(u16(44 + 2 * k)), samples[k]) << k;
}

TEST(SoundSynthRender, LevelSetsTheLoudnessAndDriveBuysRoom) {
    const std::string tone = R"("layers": [{"wave": "sine", "freq": 440, "length": 0.4, "env": {"a": 0.01, "r": 0.05}}])";
    auto quiet = render(parseOne(R"({"duration": 0.5, "level": -20, )" + tone + "}"));
    EXPECT_NEAR(loudness(quiet.samples), -20.0, 0.05);
    // A sine's peak stands about 3.7 dB over its loudness: -3 would need a peak over 1.0.
    EXPECT_THROW(render(parseOne(R"({"duration": 0.5, "level": -3, )" + tone + "}")), RecipeError);
    auto driven = render(parseOne(R"({"duration": 0.5, "level": -4, "drive": 3, )" + tone + "}"));
    EXPECT_NEAR(loudness(driven.samples), -4.0, 0.05);
    double peak = 0;
    for (float v : driven.samples) peak = std::max(peak, static_cast<double>(std::abs(v)));
    EXPECT_LE(peak, PEAK_LIMIT);
}

// The loudness the recipes are levelled by, against what a K-weighted meter reads: a full-scale
// 1 kHz sine at -3, the treble's weight (a 3 kHz tone some 3-4 dB over a 100 Hz one of the same
// power, the bass below 40 Hz falling away), and a short clip heard inside 400 ms of silence.
TEST(SoundSynthRender, LoudnessIsKWeightedOverTheLoudest400Ms) {
    const auto tone = [](double hz, double seconds, double amp) {
        std::vector<float> s(static_cast<size_t>(seconds * SAMPLE_RATE));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / SAMPLE_RATE));
        return s;
    };
    EXPECT_NEAR(loudness(tone(997, 1.0, 1.0)), -3.0, 0.15);
    EXPECT_NEAR(loudness(tone(997, 1.0, 0.1)), -23.0, 0.15);
    const double bass = loudness(tone(100, 1.0, 0.5)), treble = loudness(tone(3000, 1.0, 0.5));
    EXPECT_GT(treble - bass, 3.0);
    EXPECT_LT(treble - bass, 5.0);
    EXPECT_LT(loudness(tone(25, 1.0, 0.5)), bass - 1.5);
    // 100 ms of a tone reads a quarter of the power of 400 ms of it; longer than 400 ms, the same.
    EXPECT_NEAR(loudness(tone(997, 0.1, 0.5)), loudness(tone(997, 0.4, 0.5)) - 6.02, 0.2);
    EXPECT_NEAR(loudness(tone(997, 2.0, 0.5)), loudness(tone(997, 0.4, 0.5)), 0.1);
    // Silence reads as very quiet, not as a fault.
    EXPECT_LT(loudness(std::vector<float>(1000, 0.0f)), -100.0);
}

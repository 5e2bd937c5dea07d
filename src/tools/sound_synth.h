// Our small sound generator: every clip of the game is a recipe in assets/sounds/recipes.json
// (layers of oscillators with envelopes, sweeps, filters, vibrato, note sequences and echoes),
// rendered at build time to 16-bit mono WAV by the sound_synth tool.
//
// Sections: curves and envelopes · the recipe model · reading recipes · rendering · WAV.
// Standard C++ only: the tool builds before anything else and needs no libraries.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SoundSynth {

inline constexpr int SAMPLE_RATE = 44100;

// Any fault in a recipe: the message names the clip, the path inside it and the line.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that moves over time: a constant, a ramp, or a polyline of (seconds, value) points.
// Ramps given without a time stretch over the whole span they are evaluated on (a note, a layer).
struct Curve {
    std::vector<std::pair<double, double>> points;  // sorted by time; one point = a constant
    bool spanRelative = false;                      // point times are fractions of the span
    bool exponential = false;                       // interpolate in log space (pitches, cutoffs)

    static Curve constant(double value);
    double at(double t, double span) const;
    bool isConstant() const { return points.size() == 1; }
};

// ADSR; the release starts when the gate closes, from whatever level the envelope had reached.
struct Envelope {
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.02;  // seconds, level 0..1
    double level(double t, double gate) const;
};

// ---- The recipe model ----

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Modulation {          // vibrato (depth in semitones) or tremolo (depth 0..1)
    Curve rate = Curve::constant(5.0);  // Hz
    Curve depth = Curve::constant(0.0);
    double delay = 0.0;                 // seconds before it fades in
};

struct Echo {
    double delay = 0.25;     // seconds between repeats
    double feedback = 0.3;   // each repeat's level relative to the one before
    double mix = 0.3;        // level of the first repeat
    double damp = 0.0;       // 0..1: how much each repeat loses its highs
};

struct Effects {
    std::optional<Curve> lowpass, highpass;  // one-pole cutoffs in Hz
    int poles = 1;                           // cascaded one-pole stages, 1..4
    std::optional<Echo> echo;
};

struct Note {
    double start = 0.0;   // seconds from the start of its layer instance
    double gate = 0.0;    // seconds the note is held before its release
    Curve freq = Curve::constant(440.0);
    double velocity = 1.0;
};

struct Variation {        // random spread per note, the same on every build (seeded)
    double pitch = 0.0;   // ± semitones
    double gain = 0.0;    // ± fraction
    double time = 0.0;    // ± seconds
};

struct Layer {
    Wave wave = Wave::Sine;
    double gain = 1.0;
    double duty = 0.5;                   // square only
    Envelope env;
    std::vector<Note> notes;             // relative to each instance
    std::vector<double> instances{0.0};  // instance starts, seconds from the clip start
    std::optional<Curve> bend;           // semitones over each note
    std::optional<Modulation> vibrato, tremolo;
    double fmRatio = 0.0;                // phase modulation by a sine at fmRatio × pitch
    std::optional<Curve> fmIndex;        // over each note
    Variation vary;
    Effects fx;                          // filters run on each instance, the echo on the whole layer
};

struct Recipe {
    std::string name;
    double duration = 0.0;               // seconds; the rendered clip has exactly this length
    double peak = 0.7;                   // normalised peak, full scale 1 (when no level is given)
    std::optional<double> level;         // loudness instead, as `loudness` measures it
    double drive = 0.0;                  // soft saturation before levelling: rounder peaks, more harmonics
    double fadeIn = 0.003, fadeOut = 0.02;
    bool loop = false;                   // tails wrap round to the start instead of being faded out
    std::uint32_t seed = 1;
    std::vector<Layer> layers;
    Effects fx;                          // on the mix of all layers
};

// ---- Reading recipes ----

// The whole recipes file: {"clips": {"name": {...}, ...}}, in file order.
std::vector<Recipe> parseRecipes(std::string_view json);

// "A4" = 440 Hz; C D E F G A B, then any number of '#' or 'b', then the octave (C4 = middle C).
double noteFrequency(std::string_view name);

// A note sequence, e.g. "C5:1 E5 G5:2 | C4+E4+G4:3 r:1 x:1/2:0.6":
// pitch (a note, a chord joined by '+', "r" for a rest, "x" for `hitFreq`), then ":beats"
// (a decimal or a fraction; omitted = as the note before) and ":velocity". '|' marks a bar; with
// `beatsPerBar` above 0 every bar must add up to it.
struct SequenceOptions {
    double tempo = 120.0;       // beats per minute
    double gate = 0.9;          // held fraction of each note's length
    double hitFreq = 440.0;     // pitch of "x"
    int transpose = 0;          // semitones
    double beatsPerBar = 0.0;
};
std::vector<Note> parseSequence(std::string_view text, const SequenceOptions& options);

// ---- Rendering ----

struct Rendered {
    std::vector<float> samples;   // duration × SAMPLE_RATE samples, normalised, faded
    double cutLevel = 0.0;        // loudest sound past the end over the peak inside (0 for loops)
};

Rendered render(const Recipe& recipe);

// Loudness as the ear takes a sound: K-weighted (the ear's lesser reach in the bass, its greater one
// above 2 kHz) over the loudest 400 ms, a shorter clip heard inside 400 ms of silence; in dB of full
// scale on the loudness scale (a full-scale 1 kHz sine reads -3). Recipes are levelled by it.
double loudness(const std::vector<float>& samples);
// The RMS of the loudest 50 ms, in dB of full scale: how loud a clip's peak moment is.
double loudestDb(const std::vector<float>& samples);
// Levelled clips keep their peak at or below this.
inline constexpr double PEAK_LIMIT = 0.9;

// ---- WAV ----

// 16-bit PCM mono at SAMPLE_RATE; samples are clamped to full scale.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples);

}  // namespace SoundSynth

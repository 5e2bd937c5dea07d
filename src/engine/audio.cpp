/*
 * Keeps each channel's volume and own clip, and sends play, volume and stop requests on to an
 * implementation through the do... hooks. Channel numbers are checked and empty clip names
 * replaced here, so the hooks get a valid channel. RecorderAudio makes no sound: it notes when
 * each channel will fall idle, measured against the time last given to update(). wavSeconds works
 * out a clip length from a WAV file's header and data size.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

// The lists are filled before the hook runs, so volume() and channelCount() already describe the
// new scene inside doConfigure.
void AudioOut::configure(const AudioConfig& config) {
    volumes_.clear();
    ownClips_.clear();
    for (const auto& c : config.channels) {
        volumes_.push_back(c.volume);
        ownClips_.push_back(c.clip);
    }
    doConfigure(config);
}

void AudioOut::setVolume(size_t ch, float v) {
    if (ch >= volumes_.size()) return;
    volumes_[ch] = std::clamp(v, 0.0f, 1.0f);
    doSetVolume(ch, volumes_[ch]);
}

// Reads volumes_ unchecked: callers must have tested the channel first.
void AudioOut::log(size_t ch, const std::string& clip, int index, bool cut) {
    log_.push({{"type", "sound"}, {"index", index}, {"volume", volumes_[ch]}, {"channel", ch}, {"clip", clip},
               {"cut", cut}});
}

void AudioOut::playOneShot(size_t ch, const std::string& clip, int index) {
    if (ch >= volumes_.size()) return;
    const std::string& c = clip.empty() ? ownClips_[ch] : clip;
    log(ch, c, index, false);
    doPlay(ch, c, true);
}

void AudioOut::play(size_t ch, const std::string& clip, int index) {
    if (ch >= volumes_.size()) return;
    const std::string& c = clip.empty() ? ownClips_[ch] : clip;
    // Must be asked before doPlay, which marks the channel busy; asked afterwards, the new clip
    // would count as the one it cut.
    bool cut = isPlaying(ch);
    log(ch, c, index, cut);
    doPlay(ch, c, false);
}

void AudioOut::stop(size_t ch) {
    if (ch < volumes_.size()) doStop(ch);
}

// Frame times from 0 up are later than -1, so the new channels start idle.
void RecorderAudio::doConfigure(const AudioConfig& config) { busyUntil_.assign(config.channels.size(), -1); }

bool RecorderAudio::isPlaying(size_t ch) const { return ch < busyUntil_.size() && busyUntil_[ch] > now_; }

void RecorderAudio::doPlay(size_t ch, const std::string& clip, bool oneShot) {
    // The entry is new only on a clip's first play, so the length lookup and its warning are not
    // repeated. A failed lookup stays stored as 0 and line by line play falls back to 0.5 s.
    auto [known, fresh] = lengths_.try_emplace(clip, 0.0);
    if (fresh && clipSeconds_) {
        known->second = clipSeconds_(clip);
        if (known->second <= 0) std::cerr << "hoshifuru: cannot read the sound \"" << clip << "\"; it counts as 0.5 s\n";
    }
    double len = known->second > 0 ? known->second : 0.5;
    double end = now_ + len;
    // With a clip busy until 13 s, a one-second one-shot at 10 s leaves 13, while play() sets 11,
    // since it replaces what was running.
    busyUntil_[ch] = oneShot ? std::max(busyUntil_[ch], end) : end;
}

void RecorderAudio::doStop(size_t ch) { busyUntil_[ch] = -1; }

double wavSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return 0;
    uint32_t byteRate = 0;
    // Walks the chunks in file order. The format must come before the data, as the byte rate is
    // needed to turn the data size into seconds.
    while (in) {
        char id[4];
        uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return 0;
        std::string name(id, 4);
        if (name == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            // The byte rate sits at offset 8, lowest byte first: 10 B1 02 00 in hex is 176400.
            byteRate = static_cast<uint32_t>(static_cast<unsigned char>(fmt[8])) |
                       static_cast<uint32_t>(static_cast<unsigned char>(fmt[9])) << 8 |
                       static_cast<uint32_t>(static_cast<unsigned char>(fmt[10])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(fmt[11])) << 24;
            // 16 bytes are already read, and an odd-sized chunk is followed by a pad byte. A size
            // of 18 skips 2 more.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (name == "data") {
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

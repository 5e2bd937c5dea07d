/*
 * Plays a scene's effects on the channels of the audio output, splitting the indices at 10: lower
 * ones pick a channel directly, the others a clip for the last channel. Nothing plays until wakeUp
 * has filled the channel list. The one-argument playSE and stopSE also need the setting to be 1,
 * so an unread -1 counts as off.
 */
#include "services/sound_mgr.h"

#include "data/records.h"
#include "data/save_keys.h"
#include "engine/audio.h"
#include "engine/save_store.h"

SoundMgr::SoundMgr(AudioOut& audio, SaveStore& store, const AudioConfig& config)
    : acList(config.clips), audio_(audio), store_(store) {}

void SoundMgr::wakeUp() {
    getSoundKbn();
    audioSources.clear();
    for (size_t ch = 0; ch < audio_.channelCount(); ++ch) audioSources.push_back(ch);
}

int SoundMgr::getSoundKbn() {
    // -1 marks a setting not read yet; once it is loaded, the field answers without the store.
    if (soundKbn == -1) soundKbn = Records::read(store_, Records::sound());
    return soundKbn;
}

void SoundMgr::setSoundKbn() {
    // Anything but 0 becomes 0, the unread -1 included, so the setting must be loaded before a
    // toggle.
    soundKbn = soundKbn == 0 ? 1 : 0;
    store_.setInt(SaveKeys::SOUND, soundKbn);
}

void SoundMgr::playShared(int index) {
    // An index beyond the scene's clips plays nothing rather than something wrong.
    size_t clip = static_cast<size_t>(index - 10);
    // Index 12 gives clip 2; an index below 10 wraps to a huge size_t and is refused by the same
    // test.
    if (audioSources.empty() || clip >= acList.size()) return;
    audio_.play(shared(), acList[clip].clip, index);
}

void SoundMgr::playSE(int index) {
    if (soundKbn != 1 || index < 0) return;
    if (index < 10) {
        if (static_cast<size_t>(index) < audioSources.size()) audio_.playOneShot(audioSources[static_cast<size_t>(index)], "", index);
        return;
    }
    if (audioSources.empty()) return;
    // No reset to a base volume: later effects keep whatever the channel last had.
    const size_t clip = static_cast<size_t>(index - 10);
    if (clip < acList.size() && acList[clip].volume) audio_.setVolume(shared(), *acList[clip].volume);
    playShared(index);
}

void SoundMgr::playSE(int index, float vol) {
    if (index < 0 || audioSources.empty()) return;
    if (index < 10) {
        if (static_cast<size_t>(index) < audioSources.size()) audio_.playOneShot(audioSources[static_cast<size_t>(index)], "", index);
        return;
    }
    audio_.setVolume(shared(), vol);
    playShared(index);
}

void SoundMgr::stopSE(int index) {
    if (soundKbn != 1 || audioSources.empty() || index < 0) return;
    if (index <= 9) {
        if (static_cast<size_t>(index) < audioSources.size()) audio_.stop(audioSources[static_cast<size_t>(index)]);
    } else {
        // Stops whatever the shared channel is playing, whichever index started it: stopSE(12)
        // also cuts clip 15.
        audio_.stop(shared());
    }
}

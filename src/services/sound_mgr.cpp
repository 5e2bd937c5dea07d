#include "services/sound_mgr.h"

#include "data/records.h"
#include "data/save_keys.h"
#include "engine/audio.h"
#include "engine/save_store.h"

SoundMgr::SoundMgr(AudioOut& audio, SaveStore& store, std::string sceneName, std::vector<std::string> acList)
    : acList(std::move(acList)), sceneName(std::move(sceneName)), audio_(audio), store_(store) {}

void SoundMgr::wakeUp() {
    getSoundKbn();
    audioSources.clear();
    for (size_t ch = 0; ch < audio_.channelCount(); ++ch) audioSources.push_back(ch);
}

int SoundMgr::getSoundKbn() {
    if (soundKbn == -1) soundKbn = Records::read(store_, Records::sound());
    return soundKbn;
}

void SoundMgr::setSoundKbn() {
    soundKbn = soundKbn == 0 ? 1 : 0;
    store_.setInt(SaveKeys::SOUND, soundKbn);
}

void SoundMgr::playShared(int index) {
    // An index beyond the scene's clips plays nothing rather than something wrong.
    size_t clip = static_cast<size_t>(index - 10);
    if (audioSources.empty() || clip >= acList.size()) return;
    audio_.play(shared(), acList[clip], index);
}

void SoundMgr::playSE(int index) {
    if (soundKbn != 1 || index < 0) return;
    if (index < 10) {
        if (static_cast<size_t>(index) < audioSources.size()) audio_.playOneShot(audioSources[static_cast<size_t>(index)], "", index);
        return;
    }
    if (audioSources.empty()) return;
    float vol = -1;
    if (sceneName == "GAME") {
        if (index == GAME_SHIP) vol = 0.3f;
        else if (index == GAME_LIER_HEART) vol = 0.8f;
        else if (index == GAME_HUMAN_TAP) vol = 0.9f;
    } else if (sceneName == "ENDING") {
        if (index == END_FLOWER) vol = 0.3f;
        else if (index == END_PHONE_CAMERA) vol = 0.4f;
        else if (index == END_MIRROR_PEN) vol = 0.3f;
    }
    // No reset to a base volume: later effects keep whatever the channel last had.
    if (vol >= 0) audio_.setVolume(shared(), vol);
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

void SoundMgr::playBGM() {
    if (!audioSources.empty()) audio_.play(shared(), "", -1);
}

void SoundMgr::stopSE(int index) {
    if (soundKbn != 1 || audioSources.empty() || index < 0) return;
    if (index <= 9) {
        if (static_cast<size_t>(index) < audioSources.size()) audio_.stop(audioSources[static_cast<size_t>(index)]);
    } else {
        audio_.stop(shared());
    }
}

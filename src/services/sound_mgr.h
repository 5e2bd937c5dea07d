// Sound effects of one scene by fixed index, and the player's sound setting ("SOUND").
// Indices below 10 play their own channel's clip as layered one-shots; 10 and above share the last
// channel, where a new clip cuts the old one. A shared clip with a volume of its own (in the scene
// file's "audio"."clips") sets the channel to it, and the volume stays for the clips after it.
#pragma once
#include <string>
#include <vector>

#include "engine/audio.h"

class SaveStore;

class SoundMgr {
public:
    // Title scene.
    static constexpr int TITLE_CLICK = 0, TITLE_START = 1, TITLE_HINT = 2;
    // Exploration scene.
    static constexpr int GAME_CLICK = 0, GAME_FIND = 1, GAME_HINT = 2, GAME_MAP = 3, GAME_HIRU = 4, GAME_YORU = 5;
    static constexpr int GAME_PHONE_INPUT = 10, GAME_PHONE_CORRECT = 11, GAME_MIRROR_INPUT = 12,
                         GAME_MIRROR_CORRECT = 13, GAME_SHIP = 14, GAME_LIER_HEART = 15, GAME_LIER_CORRECT = 16,
                         GAME_HUMAN_TAP = 17, GAME_MESSAGE = 18, GAME_LIER_INCORRECT = 19, GAME_LIER_LAST = 20;
    // Ending scene.
    static constexpr int END_CLICK = 0, END_GRAY_SHIP = 1, END_BGM = 2, END_MESSAGE = 3, END_FISH_ENGINE = 4;
    static constexpr int END_FLOWER = 10, END_FISH_HANE = 11, END_PHONE_FAIL = 12, END_PHONE_CAMERA = 13,
                         END_MONEY = 14, END_WEAPON = 15, END_LETTER = 16, END_MIRROR_OPEN = 17,
                         END_MIRROR_PEN = 18, END_ATTACK = 19;
    // The quiet theme under the result panel once its melody has ended.
    static constexpr int END_BGM_THEME = 20;

    // The scene's audio: its channels are the ones the output was configured with, its clips acList.
    SoundMgr(AudioOut& audio, SaveStore& store, const AudioConfig& config);

    // Runs when the scene is created, before the controller starts: reads the setting, takes the
    // scene's channels.
    void wakeUp();

    int getSoundKbn();
    void setSoundKbn();
    void playSE(int index);
    // The developer sound test: plays even with sound off, at `vol` on the shared channel.
    void playSE(int index, float vol);
    void stopSE(int index);

    std::vector<size_t> audioSources;
    std::vector<AudioClipConfig> acList;  // index n plays acList[n - 10]
    int soundKbn = -1;

private:
    void playShared(int index);
    size_t shared() const { return audioSources.back(); }
    AudioOut& audio_;
    SaveStore& store_;
};

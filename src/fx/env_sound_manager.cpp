#include "fx/env_sound_manager.h"

#include "media/audio.h"

namespace hd {

namespace {

// One row per hundred metres, one column per ten: up by 0.03 a band, down by 0.01, and so on.
constexpr float kPitchLadder[5][10] = {
    {1.30f, 1.33f, 1.36f, 1.36f, 1.39f, 1.42f, 1.45f, 1.48f, 1.51f, 1.54f},
    {1.53f, 1.52f, 1.51f, 1.50f, 1.49f, 1.48f, 1.47f, 1.46f, 1.45f, 1.44f},
    {1.47f, 1.50f, 1.53f, 1.56f, 1.59f, 1.62f, 1.65f, 1.68f, 1.71f, 1.74f},
    {1.73f, 1.72f, 1.71f, 1.70f, 1.69f, 1.68f, 1.67f, 1.66f, 1.65f, 1.64f},
    {1.67f, 1.70f, 1.73f, 1.76f, 1.79f, 1.82f, 1.85f, 1.88f, 1.91f, 1.94f},
};

} // namespace

float envSoundManager::pitchAt(int depth) {
    if (depth < 0) return kPitchLadder[0][0];
    if (depth >= 500) return 2.0f;
    return kPitchLadder[depth / 100][depth % 100 / 10];
}

void envSoundManager::onFirstFrame() {
    if (AudioSource* s = audioOf(envSource)) s->clip = envClip;
}

void envSoundManager::onFrame() {
    AudioSource* s = audioOf(envSource);
    if (!s) return;
    if (shared().switchPauseMenu.gameOver) s->stop();
    s->pitch = pitchAt(shared().scoreManager.scoreObtained);
}

} // namespace hd

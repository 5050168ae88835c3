#pragma once
// The music and sound switches the settings and pause panels share: each
// flip is saved at once and heard or silenced at once.
#include <functional>

namespace larder {

// Flips the music setting and saves it; music stops when switched off, and
// `playMusic` starts the screen's own music when switched on. The click
// after it is silent while sound effects are off.
void flipMusicSetting(const std::function<void()>& playMusic, int clickSound);

// Flips the sound-effect setting and saves it; the click is heard only when
// the effects were switched on.
void flipSoundSetting(int clickSound);

}  // namespace larder

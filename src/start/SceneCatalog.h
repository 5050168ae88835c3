#pragma once
// The game's screens by scene tag, handed to the scene manager. Kept at the
// top of the game so that the low layers switch screens by tag alone.

namespace larder {

// Registers every screen the game has; calling it again changes nothing.
void registerGameScenes();

}  // namespace larder

#pragma once
// Lines the game says to whoever runs it: what went wrong with the player's
// files and what the game does instead. They go to standard error, each with
// the "larder: " prefix; tests and hosts may take them instead.
#include <functional>
#include <string>

namespace larder {

void consoleLine(const std::string& line);

// Replaces where the lines go (an empty function restores standard error).
void setConsoleSink(std::function<void(const std::string&)> sink);

}  // namespace larder

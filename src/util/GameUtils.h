#pragma once
// Small shared services: calendar days, the player's unique id, formatted
// text, delayed calls and re-parenting of nodes, angles between points.
#include <ctime>
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Action;
class Node;
}  // namespace eng

namespace larder {

// --- calendar days (local time) ---
// Midnight of the local calendar day n days after the day of t.
std::time_t addDays(std::time_t t, int n);
inline std::time_t nextDay(std::time_t t) { return addDays(t, 1); }
// The deadline is at or before now.
inline bool isExpire(std::time_t now, std::time_t deadline) { return deadline - now <= 0; }
bool isExpire(std::time_t deadline);

// The wall clock every daily rule reads; tests and tools may replace it
// (an empty function restores the system clock).
std::time_t currentTime();
void setCurrentTimeSource(std::function<std::time_t()> source);

// --- identity ---
// 5 random hex digits (lrand48), the time as 8 hex digits, n as at least 3.
std::string generateUniqueID(int n);

// --- text ---
// printf-style formatting of code-given formats, at most 511 characters; ""
// for a null format.
std::string getFormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- nodes ---
// Runs `fn` on the node after `seconds`; it goes with the node's actions.
eng::Action* setTimeOut(eng::Node* node, float seconds, std::function<void()> fn);
// Moves a node under another parent (its actions and schedules are cleaned up).
void changeNodeParent(eng::Node* node, eng::Node* newParent);
// The clockwise heading of (to - from) measured from straight up, in degrees
// (-180 .. 180); 0 when the points coincide.
float getTwoPointDegrees(const eng::Vec2& from, const eng::Vec2& to);

}  // namespace larder

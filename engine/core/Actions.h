#pragma once
// Every timed action of the engine, for code that uses several kinds.
#include "engine/core/Action.h"
#include "engine/core/CompositeActions.h"
#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"

/*
 * Wraps the engine's dispatcher: both send forms go through sendPointer, and the payload readers
 * copy the value back out.
 */
#include "panels/CustomEvents.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace larder {

namespace events {

void sendPointer(const char* name, void* payload) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, payload);
}

void send(const char* name) { sendPointer(name, nullptr); }

void send(const char* name, eng::Value& payload) { sendPointer(name, &payload); }

eng::Value payloadValue(const eng::EventCustom* event) {
    if (event == nullptr || event->getUserData() == nullptr) return {};
    // The cast is unchecked: only events sent with an eng::Value may be read here, while records
    // need payloadRecord with the sender's own type.
    return *static_cast<const eng::Value*>(event->getUserData());
}

int payloadInt(const eng::EventCustom* event, int fallback) {
    const eng::Value v = payloadValue(event);
    // A missing payload and a null value both give the fallback.
    return v.isNull() ? fallback : v.asInt();
}

bool payloadBool(const eng::EventCustom* event, bool fallback) {
    const eng::Value v = payloadValue(event);
    return v.isNull() ? fallback : v.asBool();
}

}  // namespace events

}  // namespace larder

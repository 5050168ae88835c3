/*
 * Turns typed C++ calls into calls by name on the installed host, and turns its variant results
 * back into bool or text. Every function goes through one helper that asks for the host anew, so a
 * newly installed host takes over from the next call.
 */
#include "hostapi/HostCalls.h"

namespace larder::host {

namespace {
HostValue call(HostClass cls, const char* method, const std::vector<HostValue>& args) {
    return HostInterface::get()->callStatic(cls, method, args);
}
// get_if yields null unless the variant holds a bool, so nothing, a number or text all read as
// false.
bool asBool(const HostValue& v) {
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}
}  // namespace

void pay(const std::vector<HostValue>& args) { call(HostClass::Activity, "pay", args); }

void payThridParty(int price) { call(HostClass::Activity, "payThridParty", {price}); }

bool isWhitePackage() { return asBool(call(HostClass::Activity, "isWhitePackage", {})); }

bool isWhitePackage(const std::string& payCode) {
    return asBool(call(HostClass::Activity, "isWhitePackage", {payCode}));
}

bool isOpenPackage(const std::string& payCode) {
    return asBool(call(HostClass::Activity, "isOpenPackage", {payCode}));
}

void exit() { call(HostClass::Activity, "exit", {}); }

std::string getMeta(const std::string& key) {
    // Kept in a local because s points into it while the text is copied out.
    const HostValue v = call(HostClass::Utility, "getMeta", {key});
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

void pushNotification(int number, const std::string& title, const std::string& body, int delayMs) {
    call(HostClass::Utility, "pushNotification", {number, title, body, delayMs});
}

void cancelNotification(int number) { call(HostClass::Utility, "cancelNotification", {number}); }

}  // namespace larder::host

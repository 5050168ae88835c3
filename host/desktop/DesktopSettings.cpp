/*
 * Finds the settings file and lays its JSON values over the defaults. load() tries the writable
 * directory, then the program directory, and hands the first file it can open to parse(). parse()
 * checks types and ranges key by key on a copy of *out, so a failure partway leaves the caller's
 * settings as they were. Absent keys keep the value they had, and unknown top-level keys are
 * passed over.
 */
#include "host/desktop/DesktopSettings.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <sstream>

namespace larder::desktop {

namespace {

using nlohmann::json;

// Read in both directions: parse() looks for the name, paymentAnswerName() for the value. A new
// answer needs a row here and a mention in the error text of parse().
constexpr std::pair<PaymentAnswer, const char*> kAnswers[] = {
    {PaymentAnswer::Succeed, "succeed"}, {PaymentAnswer::Fail, "fail"}, {PaymentAnswer::Never, "never"},
    {PaymentAnswer::Twice, "twice"},     {PaymentAnswer::Late, "late"}, {PaymentAnswer::Other, "other"},
    {PaymentAnswer::Restart, "restart"},
};

// Returns false so that a check can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// An absent key is no error. Codes are added to those already in the map, or overwrite them.
// Entries ahead of a bad one are already written when this fails, which is why parse() passes the
// maps of its copy.
bool readSwitches(const json& j, const char* key, std::map<std::string, bool>* out, std::string* error) {
    if (!j.contains(key)) return true;
    const json& m = j[key];
    if (!m.is_object()) return fail(error, std::string("packages.") + key + " must be an object of true/false");
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (!it.value().is_boolean())
            return fail(error, std::string("packages.") + key + "." + it.key() + " must be true or false");
        (*out)[it.key()] = it.value().get<bool>();
    }
    return true;
}

bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened counts as unreadable. An empty one gives an empty text,
    // which parse() then refuses.
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

}  // namespace

const char* paymentAnswerName(PaymentAnswer answer) {
    for (const auto& [a, name] : kAnswers)
        if (a == answer) return name;
    return "succeed";
}

bool DesktopSettings::parse(const std::string& text, DesktopSettings* out, std::string* error) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail(error, "not a JSON document");
    if (!j.is_object()) return fail(error, "the settings must be a JSON object");
    DesktopSettings s = *out;

    if (j.contains("meta")) {
        const json& m = j["meta"];
        if (!m.is_object()) return fail(error, "meta must be an object of texts");
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (!it.value().is_string()) return fail(error, "meta." + it.key() + " must be a text");
            s.meta[it.key()] = it.value().get<std::string>();
        }
    }
    // Read after meta, so a payType at the top level wins over one inside meta.
    if (j.contains("payType")) {
        if (!j["payType"].is_string()) return fail(error, "payType must be a text");
        s.meta["payType"] = j["payType"].get<std::string>();
    }
    if (j.contains("packages")) {
        const json& p = j["packages"];
        if (!p.is_object()) return fail(error, "packages must be an object");
        if (p.contains("white")) {
            if (!p["white"].is_boolean()) return fail(error, "packages.white must be true or false");
            s.whitePackage = p["white"].get<bool>();
        }
        if (p.contains("open")) {
            if (!p["open"].is_boolean()) return fail(error, "packages.open must be true or false");
            s.openPackage = p["open"].get<bool>();
        }
        if (!readSwitches(p, "whiteCodes", &s.whitePackageCodes, error)) return false;
        if (!readSwitches(p, "openCodes", &s.openPackageCodes, error)) return false;
    }
    if (j.contains("payment")) {
        const json& p = j["payment"];
        if (!p.is_object()) return fail(error, "payment must be an object");
        if (p.contains("answer")) {
            const json& a = p["answer"];
            // A value that is not a text matches no row and ends in the same error as an unknown
            // name.
            bool known = false;
            for (const auto& [answer, name] : kAnswers)
                if (a.is_string() && a.get<std::string>() == name) {
                    s.payment.answer = answer;
                    known = true;
                }
            if (!known)
                return fail(error, "payment.answer must be one of succeed, fail, never, twice, late, other, restart");
        }
        if (p.contains("delayMs")) {
            const json& d = p["delayMs"];
            // The range is tested before the value is narrowed to int: 0 and 600000 pass, 600001
            // is refused.
            if (!d.is_number_integer() || d.get<long long>() < 0 || d.get<long long>() > 600000)
                return fail(error, "payment.delayMs must be a whole number of milliseconds, 0 to 600000");
            s.payment.delayMs = d.get<int>();
        }
        if (p.contains("channel")) {
            if (!p["channel"].is_string()) return fail(error, "payment.channel must be a text");
            s.payment.channel = p["channel"].get<std::string>();
        }
        if (p.contains("code")) {
            const json& c = p["code"];
            // Compared as long long because int could not hold the excess: 2147483648 is refused
            // here instead of being changed by the narrowing.
            if (!c.is_number_integer() || c.get<long long>() < INT_MIN || c.get<long long>() > INT_MAX)
                return fail(error, "payment.code must be a whole number");
            s.payment.code = c.get<int>();
        }
    }
    *out = std::move(s);
    return true;
}

DesktopSettings DesktopSettings::load(const std::string& writableDir, const std::string& programDir,
                                      std::string* source, std::string* error) {
    DesktopSettings s;
    if (source) source->clear();
    if (error) error->clear();
    for (const std::string& dir : {writableDir, programDir}) {
        // Skipped early, since back() below needs a text that is not empty.
        if (dir.empty()) continue;
        // The slash is added only where it is missing, so a directory may be given with or without
        // one.
        const std::string path = dir + (dir.back() == '/' ? "" : "/") + kFileName;
        std::string text;
        if (!readFile(path, &text)) continue;
        std::string why;
        if (!parse(text, &s, &why)) {
            // A broken file is reported, not silently replaced by the next one.
            if (error) *error = path + ": " + why;
            return DesktopSettings();
        }
        if (source) *source = path;
        return s;
    }
    // With no file found the defaults go out and both source and error stay empty, which tells
    // this case from a broken file.
    return s;
}

}  // namespace larder::desktop

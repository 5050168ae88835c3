#pragma once
// The desktop host's settings: the application metadata ("payType" and the
// rest), the package switches, and how the payment sandbox answers. Read
// from "larder-host.json" in the writable directory, or else from the default
// beside the program; a file that cannot be read leaves the defaults.
//
//   { "payType": "yi_dong",
//     "meta": { "channel": "desktop" },
//     "packages": { "white": false, "whiteCodes": { "3000": true },
//                   "open": true, "openCodes": { "3001": false } },
//     "payment": { "answer": "late", "delayMs": 1500, "channel": "oppo", "code": 1 } }
//
// "answer" is one of "succeed", "fail", "never", "twice", "late" (after
// delayMs, from another thread), "other" (through the callback of
// "channel") and "restart" (a success kept and sent when the game next
// starts, as a phone's store hands over a purchase its app did not see); "code", when given, is sent instead of the channel's own
// success or failure code.
#include <map>
#include <optional>
#include <string>

namespace larder::desktop {

enum class PaymentAnswer { Succeed, Fail, Never, Twice, Late, Other, Restart };

struct PaymentSandboxSettings {
    PaymentAnswer answer = PaymentAnswer::Succeed;
    int delayMs = 1000;
    std::string channel = "oppo";  // for Other
    std::optional<int> code;
    // For Restart: where a success waits for the next run of the game (the
    // host puts it in the writable directory).
    std::string keptFile;
};

struct DesktopSettings {
    static constexpr const char* kFileName = "larder-host.json";

    std::map<std::string, std::string> meta{{"payType", "ai_bei"}};
    bool whitePackage = false;
    std::map<std::string, bool> whitePackageCodes;
    bool openPackage = true;
    std::map<std::string, bool> openPackageCodes;
    PaymentSandboxSettings payment;

    // Reads a settings document over the defaults in *out. False with the
    // reason in *error when it is not one; *out is then left as it was.
    static bool parse(const std::string& text, DesktopSettings* out, std::string* error);
    // The writable directory's file, else the one in programDir, else the
    // defaults. *source names the file used ("" for the defaults); *error is
    // set when a file existed but could not be used.
    static DesktopSettings load(const std::string& writableDir, const std::string& programDir,
                                std::string* source = nullptr, std::string* error = nullptr);
};

const char* paymentAnswerName(PaymentAnswer answer);

}  // namespace larder::desktop

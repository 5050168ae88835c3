#pragma once
// Copies the archive ("data.mpq") and its version file ("data.ver") out of
// the package into the writable directory on the worker, with progress the
// cover scene polls.
//
// Each copy goes to a temporary file beside the target, is checked for its
// full size and flushed, and only then renamed over the target, so a failed
// copy never leaves a broken file under the real name. Once a copy has
// failed, this helper copies nothing more until it is disposed: the version
// file, copied last, is then never written after a broken archive, and the
// next start tries again.
#include <functional>
#include <string>

#include "archive/ProgressData.h"

namespace larder {

class ExtractResourceHelper : public CProgressData {
public:
    static constexpr int kChunkSize = 4096;

    static ExtractResourceHelper* getInstance();
    static void dispose();

    // Starts copying fileName (a plain name in the package) when idle;
    // returns whether it was idle (a busy helper ignores the call).
    bool extractResource(const char* fileName);
    bool hasFailed() const { return failed.load(); }

    std::atomic<bool> failed{false};

private:
    ExtractResourceHelper() = default;
};

// Copies one file in chunks of kChunkSize through a temporary file, setting
// progress->total to the size and progress->done after each chunk (and
// calling onChunk with it). False, with nothing left under `to`'s name
// changed, when the source is missing or any write fails.
bool extractFile(const std::string& from, const std::string& to, CProgressData* progress,
                 const std::function<void(int)>& onChunk = {});

// Where the package keeps fileName: the package folder, or a file the
// engine's own file utilities resolve; "" when the package does not have it.
std::string packageSourceFor(const std::string& fileName);

// A name the extractor accepts: relative, without ".." or empty components.
bool isPlainResourceName(const std::string& fileName);

}  // namespace larder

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
//
// With expectedDigest (32 lowercase hexadecimal digits) the copy's MD5 must
// match it before the copy takes the target's name. why (optional) says
// what went wrong; sourceDamaged (optional) tells a source that does not
// match its digest from a destination that cannot take the copy.
bool extractFile(const std::string& from, const std::string& to, CProgressData* progress,
                 const std::function<void(int)>& onChunk = {}, const std::string& expectedDigest = {},
                 std::string* why = nullptr, bool* sourceDamaged = nullptr);

// The digest a copy of fileName must have: for the archive, the one the
// package's version file names; "" when nothing is known.
std::string expectedDigestFor(const std::string& fileName);

// Copies fileName out of the package into the writable directory, checked
// against expectedDigestFor; why says what went wrong.
bool extractFromPackage(const std::string& fileName, CProgressData* progress, std::string* why);

// What this run learnt about the archive copy before mounting one: the
// archive was copied (so the copy is checked whole before its first use), or
// a copy failed (the writable folder is full or read-only, or the package's
// archive is damaged) and why.
struct ArchiveCopyNotes {
    bool copied = false;
    bool failed = false;
    bool packageRefused = false;  // the package's own archive did not match its digest
    std::string why;
};
ArchiveCopyNotes& archiveCopyNotes();

// Where the package keeps fileName: the package folder, or a file the
// engine's own file utilities resolve; "" when the package does not have it.
std::string packageSourceFor(const std::string& fileName);

// A name the extractor accepts: relative, without ".." or empty components.
bool isPlainResourceName(const std::string& fileName);

}  // namespace larder

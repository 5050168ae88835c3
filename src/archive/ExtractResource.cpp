/*
 * Copies a packaged file into the writable directory on a worker thread. extractResource claims
 * the helper through its idle flag and queues a job; the job calls extractFromPackage, which finds
 * the source and the wanted digest and hands both to extractFile for copying and checking. The
 * outcome comes back two ways: through the helper's atomic fields, where idle is set last and so
 * marks the others as final, and, for the archive, through the shared notes. A failure sticks to
 * the helper until dispose deletes it.
 */
#include "archive/ExtractResource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "archive/ArchiveVersion.h"
#include "archive/AsyncJob.h"
#include "engine/core/FileUtils.h"
#include "util/Md5.h"

namespace larder {

namespace {
ExtractResourceHelper*& instanceSlot() {
    static ExtractResourceHelper* instance = nullptr;
    return instance;
}

// Holds a plain pointer to the helper, so the helper has to outlive the job; dispose waits for a
// running one for that reason.
class ExtractResourceAsync : public IRunnable {
public:
    ExtractResourceAsync(ExtractResourceHelper* helper, std::string fileName)
        : helper_(helper), fileName_(std::move(fileName)) {}

    void execute() override {
        bool ok = false;
        // Both refusals go the same way: the name is reported as skipped and the helper counts as
        // failed from then on.
        if (!helper_->failed.load() && isPlainResourceName(fileName_)) {
            std::string why;
            ok = extractFromPackage(fileName_, helper_, &why);
            helper_->setMessage(ok ? fileName_ : "cannot copy " + fileName_ + ": " + why);
        } else {
            helper_->setMessage("skipped " + fileName_);
        }
        if (!ok) helper_->failed.store(true);
        larder::releaseMd5ThreadState();
        helper_->ok.store(ok);
        helper_->idle.store(true);  // last: the copy is complete and closed
    }

private:
    ExtractResourceHelper* helper_;
    std::string fileName_;
};
}  // namespace

// Creates the helper on first use. The pointer is good until dispose; a later call then makes a
// fresh helper whose failed flag is clear, which is how copying becomes possible again after a
// failure.
ExtractResourceHelper* ExtractResourceHelper::getInstance() {
    ExtractResourceHelper*& slot = instanceSlot();
    if (slot == nullptr) slot = new ExtractResourceHelper();
    return slot;
}

void ExtractResourceHelper::dispose() {
    ExtractResourceHelper*& slot = instanceSlot();
    // A running copy still reports to the helper; let it finish first.
    if (slot != nullptr && !slot->isIdle()) waitForAsyncJobs();
    delete slot;
    slot = nullptr;
}

bool ExtractResourceHelper::extractResource(const char* fileName) {
    bool expected = true;
    // Claims the helper in one atomic step, so of two callers only one starts a job. The counters
    // are reset after the claim, because before it they may belong to a copy still running.
    if (!idle.compare_exchange_strong(expected, false)) return false;
    total.store(0);
    done.store(0);
    ok.store(false);
    // A null name becomes an empty one, which isPlainResourceName refuses, so the job still runs,
    // reports and frees the helper.
    doAsync(new ExtractResourceAsync(this, fileName == nullptr ? std::string() : std::string(fileName)));
    return true;
}

// Checks the name piece by piece between slashes: "ui/a.png" passes, while "/a", "a/", "a//b" and
// "../a" do not. The name is appended to the writable path as it stands, so a ".." would lead out
// of that folder.
bool isPlainResourceName(const std::string& fileName) {
    if (fileName.empty() || fileName.front() == '/' || fileName.back() == '/') return false;
    std::size_t start = 0;
    while (start <= fileName.size()) {
        std::size_t end = fileName.find('/', start);
        if (end == std::string::npos) end = fileName.size();
        std::string part = fileName.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string packageSourceFor(const std::string& fileName) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // The package is a folder here; a phone's package would be read through
    // its asset manager instead.
    std::string inPackage = files->getPackagePath() + fileName;
    if (eng::FileUtils::isFileExistOnDisk(inPackage)) return inPackage;
    std::string resolved = files->fullPathForFilename(fileName);
    // The engine may resolve a name to a path inside a mounted archive, which is no file on disk
    // and cannot be copied from; hence the second check.
    if (!resolved.empty() && eng::FileUtils::isFileExistOnDisk(resolved)) return resolved;
    return {};
}

ArchiveCopyNotes& archiveCopyNotes() {
    static ArchiveCopyNotes notes;
    return notes;
}

namespace {
// The names the package ships the archive and its version file under.
constexpr const char* kArchiveFile = "data.mpq";
constexpr const char* kVersionFile = "data.ver";
}  // namespace

// Only the archive has a digest to match. Other names, a missing version file or one without a
// second line give "", and extractFile then skips the digest check.
std::string expectedDigestFor(const std::string& fileName) {
    if (fileName != kArchiveFile) return {};
    const std::string version = packageSourceFor(kVersionFile);
    if (version.empty()) return {};
    std::ifstream in(version, std::ios::binary);
    return ArchiveVersion::parse(std::string(std::istreambuf_iterator<char>(in), {})).digest;
}

bool extractFromPackage(const std::string& fileName, CProgressData* progress, std::string* why) {
    static std::mutex notesMutex;
    const std::string from = packageSourceFor(fileName);
    const std::string to = eng::FileUtils::getInstance()->getWritablePath() + fileName;
    std::string reason;
    bool sourceDamaged = false;
    // The comma expression sets the reason and yields false, so a missing source takes the same
    // path through the notes as a failed copy.
    const bool ok = from.empty() ? (reason = "the package has no " + fileName, false)
                                 : extractFile(from, to, progress, {}, expectedDigestFor(fileName), &reason,
                                               &sourceDamaged);
    if (fileName == kArchiveFile) {
        std::lock_guard lock(notesMutex);
        ArchiveCopyNotes& notes = archiveCopyNotes();
        // copied stays true once a copy has succeeded, even if a later one fails; why and
        // packageRefused describe the latest failure.
        notes.copied = notes.copied || ok;
        if (!ok) {
            notes.failed = true;
            notes.packageRefused = sourceDamaged;
            notes.why = reason;
        }
    }
    if (why != nullptr) *why = reason;
    return ok;
}

bool extractFile(const std::string& from, const std::string& to, CProgressData* progress,
                 const std::function<void(int)>& onChunk, const std::string& expectedDigest, std::string* why,
                 bool* sourceDamaged) {
    if (sourceDamaged != nullptr) *sourceDamaged = false;
    auto failWith = [why](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    // The size taken here is the yardstick for the whole copy: the bytes read and the finished
    // temporary file must both equal it.
    long size = eng::FileUtils::getFileSize(from);
    if (size < 0) return failWith("cannot read " + from);
    // Progress and onChunk take the byte count as an int, so a larger file could not be reported.
    if (size > 0x7FFFFFFF) return failWith(from + " is too large");
    if (progress != nullptr) {
        progress->total.store(static_cast<int>(size));
        progress->done.store(0);
    }
    std::string dir = std::filesystem::path(to).parent_path().string();
    if (!dir.empty() && !eng::FileUtils::isDirectoryExist(dir) && !eng::FileUtils::createDirectory(dir))
        return failWith("cannot make the folder " + dir);

    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failWith("cannot read " + from);
    std::string tmp = to + ".part";
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return failWith("cannot write " + tmp + ": " + std::strerror(errno));
    }
    larder::Md5Builder md5;
    std::string writeError;
    char buffer[ExtractResourceHelper::kChunkSize];
    long copied = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            writeError = "cannot read " + from;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!expectedDigest.empty()) md5.add(buffer, static_cast<std::size_t>(n));
        // write may take less than it was given: if 1000 of 4096 bytes go out, the next round
        // sends the remaining 3096 from buffer + 1000.
        for (ssize_t w = 0; w < n;) {
            ssize_t k = ::write(out, buffer + w, static_cast<std::size_t>(n - w));
            if (k <= 0) {
                // A write of zero bytes sets no errno, so it is reported as a full disk.
                writeError = "cannot write " + tmp + ": " + std::strerror(k < 0 ? errno : ENOSPC);
                ok = false;
                break;
            }
            w += k;
        }
        if (!ok) break;
        copied += n;
        if (progress != nullptr) progress->done.store(static_cast<int>(copied));
        if (onChunk) onChunk(static_cast<int>(copied));
    }
    ::close(in);
    if (ok && copied != size) writeError = from + " changed while it was copied";
    ok = ok && copied == size;
    // Flushed before the rename, so that after a crash the real name does not stand for data that
    // had not reached the disk.
    if (ok && ::fsync(out) != 0) {
        writeError = "cannot write " + tmp + ": " + std::strerror(errno);
        ok = false;
    }
    // The file is closed even after an error, but the first error's text is kept.
    if (::close(out) != 0 && ok) {
        writeError = "cannot write " + tmp + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && eng::FileUtils::getFileSize(tmp) != size) {
        writeError = "the copy " + tmp + " came out short";
        ok = false;
    }
    // A copy that does not match the package's digest never takes the real
    // name: the source is cut or damaged.
    if (ok && !expectedDigest.empty()) {
        const std::string got = md5.hex();
        if (got != expectedDigest) {
            if (sourceDamaged != nullptr) *sourceDamaged = true;
            writeError = from + " does not match its digest in data.ver (" + std::to_string(size) +
                         " bytes, md5 " + got + ", expected " + expectedDigest + "): cut or damaged";
            ok = false;
        }
    }
    // The temporary file lies in the target's own folder, so the rename replaces the target in one
    // step and a reader sees either the old file or the complete new one.
    if (ok && std::rename(tmp.c_str(), to.c_str()) != 0) {
        writeError = "cannot rename " + tmp + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok || failWith(writeError);
}

}  // namespace larder

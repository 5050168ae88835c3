#include "archive/ExtractResource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "archive/AsyncJob.h"
#include "engine/core/FileUtils.h"

namespace larder {

namespace {
ExtractResourceHelper*& instanceSlot() {
    static ExtractResourceHelper* instance = nullptr;
    return instance;
}

class ExtractResourceAsync : public IRunnable {
public:
    ExtractResourceAsync(ExtractResourceHelper* helper, std::string fileName)
        : helper_(helper), fileName_(std::move(fileName)) {}

    void execute() override {
        bool ok = false;
        if (!helper_->failed.load() && isPlainResourceName(fileName_)) {
            std::string from = packageSourceFor(fileName_);
            std::string to = eng::FileUtils::getInstance()->getWritablePath() + fileName_;
            if (!from.empty()) ok = extractFile(from, to, helper_);
            helper_->setMessage(ok ? fileName_ : "cannot copy " + fileName_);
        } else {
            helper_->setMessage("skipped " + fileName_);
        }
        if (!ok) helper_->failed.store(true);
        helper_->ok.store(ok);
        helper_->idle.store(true);  // last: the copy is complete and closed
    }

private:
    ExtractResourceHelper* helper_;
    std::string fileName_;
};
}  // namespace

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
    if (!idle.compare_exchange_strong(expected, false)) return false;
    total.store(0);
    done.store(0);
    ok.store(false);
    doAsync(new ExtractResourceAsync(this, fileName == nullptr ? std::string() : std::string(fileName)));
    return true;
}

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
    if (!resolved.empty() && eng::FileUtils::isFileExistOnDisk(resolved)) return resolved;
    return {};
}

bool extractFile(const std::string& from, const std::string& to, CProgressData* progress,
                 const std::function<void(int)>& onChunk) {
    long size = eng::FileUtils::getFileSize(from);
    if (size < 0 || size > 0x7FFFFFFF) return false;
    if (progress != nullptr) {
        progress->total.store(static_cast<int>(size));
        progress->done.store(0);
    }
    std::string dir = std::filesystem::path(to).parent_path().string();
    if (!dir.empty() && !eng::FileUtils::isDirectoryExist(dir) && !eng::FileUtils::createDirectory(dir)) return false;

    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string tmp = to + ".part";
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[ExtractResourceHelper::kChunkSize];
    long copied = 0;
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        for (ssize_t w = 0; w < n;) {
            ssize_t k = ::write(out, buffer + w, static_cast<std::size_t>(n - w));
            if (k <= 0) {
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
    ok = ok && copied == size && ::fsync(out) == 0;
    ok = ::close(out) == 0 && ok;
    ok = ok && eng::FileUtils::getFileSize(tmp) == size && std::rename(tmp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

}  // namespace larder

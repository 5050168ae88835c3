#pragma once
// MD5 digests (RFC 1321) as 32 lowercase hexadecimal digits, as the tables,
// the save file and the archive store them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace larder {
std::string md5Hex(const void* data, std::size_t size);
inline std::string md5Hex(std::string_view bytes) { return md5Hex(bytes.data(), bytes.size()); }

// Frees what the digest library keeps for the calling thread; workers of the
// task pool, which live as long as the process, call it after a job.
void releaseMd5ThreadState();

// Feeds several pieces into one digest without joining them first.
class Md5Builder {
public:
    Md5Builder();
    ~Md5Builder();
    Md5Builder(const Md5Builder&) = delete;
    Md5Builder& operator=(const Md5Builder&) = delete;
    Md5Builder& add(const void* data, std::size_t size);
    Md5Builder& add(std::string_view bytes) { return add(bytes.data(), bytes.size()); }
    std::string hex();  // finishes the digest

private:
    void* ctx_;
};
}  // namespace larder

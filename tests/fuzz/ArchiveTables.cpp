// The archive reader on small inputs: the input names a few hash entries
// and blocks and carries the data; the harness lays them out as a whole
// archive (header, data, the full hash table, the block table) in one
// in-memory file and reads every block through the reader. The large
// empty hash table never passes through the fuzzer, so each run is short.
//
// Input: byte 0 entry count E (mod 32), E entries of 12 bytes (position u16:
// with the top bit set, the entry takes the hashes and home position of one
// of the names below; hashA u32; hashB u32; block index u16), then the block
// count B (mod 16), B block records of 32 bytes as the archive keeps them
// (offsets relative to the data), then the data. A last flag byte breaks
// one header field now and then.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"
#include "larder_settings.h"

using namespace larder;

namespace {

constexpr const char* kNames[] = {"data/all.dbc", "ui/a.png", "level/level_1.tmx", "audio/x.ogg"};
constexpr std::uint32_t N = MPQPackage::kHashTableCount;

std::uint32_t le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int archiveFile() {
    static const int fd = ::memfd_create("larder-fuzz-tables", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    if (p == end) return 0;
    const unsigned entries = *p++ % 32u;
    struct Entry {
        std::uint32_t pos, a, b, block;
    };
    std::vector<Entry> list;
    for (unsigned e = 0; e < entries && end - p >= 12; ++e, p += 12) {
        Entry x{le(p, 2), le(p + 2, 4), le(p + 6, 4), le(p + 10, 2)};
        if (x.pos & 0x8000u) {
            const char* name = kNames[(x.pos & 0x7fffu) % 4];
            x.pos = BlizzardHash(name) % N;
            x.a = BlizzardHashA(name);
            x.b = BlizzardHashB(name);
        }
        x.pos %= N;
        if (x.block == 0xffffu) x.block = MpqHashNode::kEmpty;  // a tombstone
        list.push_back(x);
    }
    if (p == end) return 0;
    const unsigned blocks = *p++ % 16u;
    std::vector<std::uint8_t> blockTable;
    for (unsigned b = 0; b < blocks && end - p >= 32; ++b, p += 32) blockTable.insert(blockTable.end(), p, p + 32);
    const std::uint8_t flags = p < end ? *(end - 1) : 0;
    const std::vector<std::uint8_t> payload(p, end);

    const std::uint32_t header = MPQPackage::kHeaderSize;
    const auto dataSize = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t hashOffset = header + dataSize;
    const std::uint32_t blockOffset = hashOffset + MPQPackage::kHashTableBytes;
    // The empty hash table, scrambled, is the same in every run.
    static const std::vector<std::uint8_t> emptyTable = [] {
        std::vector<std::uint8_t> t(MPQPackage::kHashTableBytes, 0xff ^ larder::settings::kArchiveKeyByte);
        return t;
    }();
    // Buffers and the reader live across runs, so that a run does not map
    // and unmap a quarter of a megabyte for each of them.
    static std::vector<std::uint8_t> file;
    file.assign(blockOffset + blockTable.size(), 0);
    std::memcpy(file.data(), "MPQ.", 4);
    put(file, 4, header);
    put(file, 8, dataSize);
    put(file, 12, (flags & 0x0f) == 1 ? dataSize + 1 : 0);
    put(file, 20, (flags & 0x0f) == 2 ? hashOffset + 1 : hashOffset);
    put(file, 24, blockOffset);
    put(file, 28, N);
    put(file, 32, static_cast<std::uint32_t>(blockTable.size() / 32) + ((flags & 0x0f) == 3 ? 1 : 0));
    if (!payload.empty()) std::memcpy(file.data() + header, payload.data(), payload.size());
    constexpr std::uint8_t kKey = larder::settings::kArchiveKeyByte;
    std::memcpy(file.data() + hashOffset, emptyTable.data(), emptyTable.size());
    for (const Entry& x : list) {
        put(file, hashOffset + x.pos * 12, x.a);
        put(file, hashOffset + x.pos * 12 + 4, x.b);
        put(file, hashOffset + x.pos * 12 + 8, x.block);
        for (std::uint32_t k = 0; k < 12; ++k) file[hashOffset + x.pos * 12 + k] ^= kKey;
    }
    for (std::size_t b = 0; b < blockTable.size() / 32; ++b) {
        // Offsets in the input count from the start of the data.
        const std::size_t at = blockOffset + b * 32;
        std::memcpy(file.data() + at, blockTable.data() + b * 32, 32);
        put(file, at, le(file.data() + at, 4) + header);
    }
    for (std::uint32_t i = 0; i < header; ++i) file[i] ^= kKey;

    const int fd = archiveFile();
    if (fd < 0) return 0;
    for (std::size_t done = 0; done < file.size();) {
        const ssize_t w = ::pwrite(fd, file.data() + done, file.size() - done, static_cast<off_t>(done));
        if (w <= 0) return 0;
        done += static_cast<std::size_t>(w);
    }
    if (::ftruncate(fd, static_cast<off_t>(file.size())) != 0) return 0;
    static MPQPackage a;
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!a.open(path, false)) return 0;
    eng::Data out;
    for (const Entry& x : list) {
        const MpqHashNode& e = a.hashNode(x.pos);
        const MpqBlock* b = e.inUse() ? a.get_block_of(e) : nullptr;
        if (b == nullptr) continue;
        const bool stored = !(b->flags & MPQPackage::kFlagCompressed);
        if (a.read_block(b, &out)) {
            if (stored && out.size() > b->storedSize) __builtin_trap();
            // What a whole read hands out always matches a digest the block keeps.
            if (MPQPackage::hasDigest(*b) && !MPQPackage::matchesDigest(*b, out)) __builtin_trap();
        }
        a.read_block(b, &out, 3, 7);
        if (stored && out.size() > 7) __builtin_trap();
    }
    for (const char* name : kNames) a.read_file(name, &out);
    (void)a.firstDamagedBlock();
    a.close(false);
    return 0;
}

/*
 * Reads and writes an archive laid out as header, file data, hash table and block table. Names are
 * not stored: a lookup hashes the name, probes the hash table for two check hashes and follows the
 * entry's index to a block, which read_block reads, inflates, unscrambles and checks. open and
 * create set up the tables in memory, and later changes are made there first. Appended data,
 * however, goes straight to disk where the tables stood, so a writer has to finish with
 * close(true); the destructor closes without writing them.
 */
#include "archive/MPQPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include <fmt/format.h>
#include <zlib.h>

#include "archive/MpqHash.h"
#include "larder_settings.h"
#include "util/Md5.h"

namespace larder {

namespace {
constexpr std::uint8_t kKey = larder::settings::kArchiveKeyByte;
constexpr char kMagic[4] = {'M', 'P', 'Q', '.'};
// deflate never shrinks data by more than about 1032 to 1; a block claiming
// more is damaged, and refusing it keeps a bad size from driving a huge
// allocation.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// One load per word: the hash table alone is 61,437 of them at every open.
std::uint32_t le32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}
// Stores the low byte first on any machine: 0x01020304 becomes 04 03 02 01.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
// Eight bytes at a time where it can, as the tables are large.
void scramble(std::uint8_t* p, std::size_t n) {
    // The multiplication repeats the key byte in all eight places, so the word has the same bytes
    // in either byte order. XOR undoes itself, and the same function therefore serves reading and
    // writing.
    constexpr std::uint64_t kWord = 0x0101010101010101ull * kKey;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        w ^= kWord;
        std::memcpy(p + i, &w, 8);
    }
    for (; i < n; ++i) p[i] ^= kKey;
}
// Without got, a read that ends early is a failure. With got, reaching the end of the file is
// accepted and the caller learns how many bytes came.
bool readAt(int fd, std::uint8_t* p, std::size_t n, std::uint64_t at, std::size_t* got = nullptr) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(at + done));
        if (r < 0) return false;
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    if (got != nullptr) *got = done;
    return got != nullptr || done == n;
}
// Inflates into exactly `size` bytes. The buffer is sized from the block's
// claim only up to kDirectInflate and then grows with what the data really
// yields, so a damaged size cannot demand gigabytes up front.
constexpr std::size_t kDirectInflate = 64u << 20;
// The whole hash table, unscrambled into its entries.
void unscrambleHashTable(std::vector<std::uint8_t>& raw, std::vector<MpqHashNode>* table) {
    scramble(raw.data(), raw.size());
    table->resize(MPQPackage::kHashTableCount);
    for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i) {
        const std::uint8_t* e = raw.data() + i * MPQPackage::kHashEntrySize;
        (*table)[i] = {le32(e), le32(e + 4), le32(e + 8)};
    }
}

bool inflateBlock(const std::vector<std::uint8_t>& packed, std::uint32_t size, eng::Data* out) {
    // Decompresses into a buffer that doubles up to the claimed size: a claim of 200 MiB is tried
    // with 64, then 128, then 200 MiB. It succeeds only if the stream ends properly and yields
    // exactly the claimed size.
    z_stream zs{};
    if (::inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    out->resize(std::min<std::size_t>(size, kDirectInflate));
    std::size_t produced = 0;
    bool ok = false;
    for (;;) {
        // Set again on each round because resize may have moved the buffer.
        zs.next_out = out->data() + produced;
        zs.avail_out = static_cast<uInt>(out->size() - produced);
        int ret = ::inflate(&zs, Z_NO_FLUSH);
        produced = out->size() - zs.avail_out;
        if (ret == Z_STREAM_END) {
            ok = produced == size;
            break;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR) break;
        if (zs.avail_out != 0) break;          // input ran out before the end
        if (out->size() == size) break;        // more data than the block claims
        out->resize(std::min<std::size_t>(size, out->size() * 2));
    }
    ::inflateEnd(&zs);
    return ok;
}
}  // namespace

std::string MpqBlock::md5Hex() const {
    static const char* kHex = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : md5) {
        s.push_back(kHex[b >> 4]);
        s.push_back(kHex[b & 15]);
    }
    return s;
}

// The digest covers the bytes followed by their size as four bytes, low byte first, so 300 adds 2C
// 01 00 00. It therefore differs from a plain MD5 of the same file, such as the one extractFile
// compares.
void blockMd5(const std::uint8_t* bytes, std::uint32_t size, std::uint8_t out[16]) {
    std::uint8_t sizeBytes[4];
    put32(sizeBytes, size);
    std::string hex = larder::Md5Builder().add(bytes, size).add(sizeBytes, 4).hex();
    // Turns each pair of digits back into a byte: "a3" gives 163.
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
}

// Does not write the tables: changes that were not saved by close(true) are lost.
MPQPackage::~MPQPackage() { close(false); }

bool MPQPackage::fail(std::string message) {
    error_ = std::move(message);
    return false;
}

// The state of an archive without files: no data, with the hash table directly after the header
// and the block table behind it.
void MPQPackage::resetTables() {
    dataSize_ = 0;
    removedSize_ = 0;
    hashTableOffset_ = kHeaderSize;
    blockTableOffset_ = kHeaderSize + kHashTableBytes;
    hashTable_.assign(kHashTableCount, MpqHashNode{});
    blocks_.clear();
}

// Checks the header and both tables against the real file size before accepting anything, so later
// code can rely on the offsets. The descriptor is stored in fd_ only at the end; until then refuse
// has to close it and clear the half-filled tables.
bool MPQPackage::open(const std::string& path, bool writable) {
    close(false);
    error_.clear();
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return fail(fmt::format("{}: cannot open: {}", path, std::strerror(errno)));
    auto refuse = [&](const std::string& why) {
        ::close(fd);
        resetTables();
        return fail(fmt::format("{}: not a valid archive: {}", path, why));
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse("not a regular file");
    auto fileSize = static_cast<std::uint64_t>(st.st_size);

    std::uint8_t h[kHeaderSize];
    if (fileSize < kHeaderSize || !readAt(fd, h, kHeaderSize, 0)) return refuse("shorter than its header");
    scramble(h, kHeaderSize);
    if (std::memcmp(h, kMagic, 4) != 0) return refuse("wrong magic");
    std::uint32_t headerSize = le32(h + 4), dataSize = le32(h + 8), removedSize = le32(h + 12);
    std::uint32_t hashOffset = le32(h + 20), blockOffset = le32(h + 24);
    std::uint32_t hashCount = le32(h + 28), blockCount = le32(h + 32);
    if (headerSize != kHeaderSize) return refuse("header size is not 36");
    if (hashCount != kHashTableCount) return refuse("hash table size is not 20479");
    // Each part must start exactly where the one before it ends: with 1000 bytes of data the hash
    // table has to start at 1036. The sums are done in 64 bits, as in 32 a large size could wrap
    // round and pass.
    if (static_cast<std::uint64_t>(hashOffset) != static_cast<std::uint64_t>(kHeaderSize) + dataSize ||
        static_cast<std::uint64_t>(blockOffset) != static_cast<std::uint64_t>(hashOffset) + kHashTableBytes)
        return refuse("table offsets do not follow the data");
    if (removedSize > dataSize) return refuse("more removed data than data");
    if (static_cast<std::uint64_t>(blockOffset) + static_cast<std::uint64_t>(blockCount) * kBlockEntrySize > fileSize)
        return refuse("tables reach beyond the end of the file (truncated?)");

    std::vector<std::uint8_t> raw(kHashTableBytes);
    if (!readAt(fd, raw.data(), raw.size(), hashOffset)) return refuse("cannot read the hash table");
    unscrambleHashTable(raw, &hashTable_);
    // Unlike the header and the hash table, the block table is stored unscrambled.
    raw.resize(static_cast<std::size_t>(blockCount) * kBlockEntrySize);
    if (!readAt(fd, raw.data(), raw.size(), blockOffset)) return refuse("cannot read the block table");
    blocks_.resize(blockCount);
    const std::uint64_t dataEnd = static_cast<std::uint64_t>(kHeaderSize) + dataSize;
    for (std::uint32_t i = 0; i < blockCount; ++i) {
        const std::uint8_t* e = raw.data() + static_cast<std::size_t>(i) * kBlockEntrySize;
        MpqBlock& b = blocks_[i];
        b.offset = le32(e);
        b.storedSize = le32(e + 4);
        b.size = le32(e + 8);
        b.flags = le32(e + 12);
        std::memcpy(b.md5, e + 16, 16);
        // Keeps later reads inside the data area. The message counts blocks from 1, as the name
        // table does.
        if (b.offset < kHeaderSize || static_cast<std::uint64_t>(b.offset) + b.storedSize > dataEnd)
            return refuse(fmt::format("block {} lies outside the data", i + 1));
    }
    fd_ = fd;
    writable_ = writable;
    path_ = path;
    dataSize_ = dataSize;
    removedSize_ = removedSize;
    hashTableOffset_ = hashOffset;
    blockTableOffset_ = blockOffset;
    pathHash_ = RSHash(path);
    return true;
}

// Empties an existing file at that path. The empty tables are written at once, so the file can be
// opened as an archive even before anything is added.
bool MPQPackage::create(const std::string& path) {
    close(false);
    error_.clear();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(fmt::format("{}: cannot create: {}", path, std::strerror(errno)));
    fd_ = fd;
    writable_ = true;
    path_ = path;
    pathHash_ = RSHash(path);
    resetTables();
    if (!writeTables()) {
        // close keeps the error writeTables set, since it fills in its own message only when there
        // is none.
        close(false);
        return false;
    }
    return true;
}

// Closing an archive that is not open succeeds. The tables are written only if asked for and the
// archive is writable.
bool MPQPackage::close(bool writeTables) {
    if (fd_ < 0) return true;
    bool ok = true;
    if (writeTables && writable_) ok = this->writeTables() && ::fsync(fd_) == 0;
    // The call to close comes first in the condition, so the descriptor is released even when
    // writing failed.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    // The hash table stays in memory, but without blocks get_block_of finds nothing, so a closed
    // archive yields no files.
    blocks_.clear();
    blocks_.shrink_to_fit();
    if (!ok && error_.empty()) error_ = fmt::format("{}: writing the archive failed", path_);
    return ok;
}

// Builds the header from the current fields. Bytes 16 to 19 stay zero, and open does not look at
// them.
std::vector<std::uint8_t> MPQPackage::headerBytes() const {
    std::vector<std::uint8_t> h(kHeaderSize, 0);
    std::memcpy(h.data(), kMagic, 4);
    put32(&h[4], kHeaderSize);
    put32(&h[8], dataSize_);
    put32(&h[12], removedSize_);
    put32(&h[20], hashTableOffset_);
    put32(&h[24], blockTableOffset_);
    put32(&h[28], kHashTableCount);
    put32(&h[32], static_cast<std::uint32_t>(blocks_.size()));
    scramble(h.data(), h.size());
    return h;
}

// The reverse of unscrambleHashTable: three words per entry, in the same order.
std::vector<std::uint8_t> MPQPackage::hashTableBytes() const {
    std::vector<std::uint8_t> t(kHashTableBytes);
    for (std::uint32_t i = 0; i < kHashTableCount; ++i) {
        std::uint8_t* e = t.data() + i * kHashEntrySize;
        put32(e, hashTable_[i].hashA);
        put32(e + 4, hashTable_[i].hashB);
        put32(e + 8, hashTable_[i].blockIndex);
    }
    scramble(t.data(), t.size());
    return t;
}

// The field order must match the one open reads; the digest fills bytes 16 to 31 of each entry.
std::vector<std::uint8_t> MPQPackage::blockTableBytes() const {
    std::vector<std::uint8_t> t(blocks_.size() * kBlockEntrySize);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        std::uint8_t* e = t.data() + i * kBlockEntrySize;
        put32(e, blocks_[i].offset);
        put32(e + 4, blocks_[i].storedSize);
        put32(e + 8, blocks_[i].size);
        put32(e + 12, blocks_[i].flags);
        std::memcpy(e + 16, blocks_[i].md5, 16);
    }
    return t;
}

bool MPQPackage::writeAt(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t at) const {
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd, p + done, n - done, static_cast<off_t>(at + done));
        // A result of zero also ends the loop, which would otherwise go on without progress.
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// Writes all three parts from memory to the current offsets. It must run after any append, because
// the data has then moved into the place of the old tables.
bool MPQPackage::writeTables() {
    auto h = headerBytes(), ht = hashTableBytes(), bt = blockTableBytes();
    if (!writeAt(fd_, h.data(), h.size(), 0) || !writeAt(fd_, ht.data(), ht.size(), hashTableOffset_) ||
        !writeAt(fd_, bt.data(), bt.size(), blockTableOffset_))
        return fail(fmt::format("{}: cannot write the tables: {}", path_, std::strerror(errno)));
    // Drop anything left behind the tables by an earlier, longer layout.
    std::uint64_t end = static_cast<std::uint64_t>(blockTableOffset_) + bt.size();
    if (::ftruncate(fd_, static_cast<off_t>(end)) != 0) return fail(fmt::format("{}: cannot truncate", path_));
    return true;
}

int MPQPackage::find_hash_node(std::string_view name) const {
    if (hashTable_.empty()) return -1;
    std::uint32_t home = BlizzardHash(name);
    // kEmpty marks unused fields in the table, so a name that hashes to it cannot be looked up;
    // get_hash_node_new refuses such a name as well.
    if (home == MpqHashNode::kEmpty) return -1;
    return find_hash_node(BlizzardHashA(name), BlizzardHashB(name), home % kHashTableCount);
}

// Walks the table from start, wrapping from slot 20478 to 0, until both hashes match, a slot
// without hashes appears or the circle is complete. The index of the entry is returned, or -1.
int MPQPackage::find_hash_node(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start) const {
    if (hashTable_.empty() || hashA == MpqHashNode::kEmpty || hashB == MpqHashNode::kEmpty) return -1;
    start %= kHashTableCount;
    std::uint32_t i = start;
    do {
        const MpqHashNode& e = hashTable_[i];
        if (e.hashA == hashA && e.hashB == hashB && e.inUse()) return static_cast<int>(i);
        i = (i + 1) % kHashTableCount;
        // Tombstones keep the probe going: a file behind a removed one stays reachable.
    } while (i != start && hashTable_[i].hasHashes());
    return -1;
}

// Falls back to a scan of the whole table, for entries that do not lie on the probe path from
// start. Patches can have such entries, as the differ places them by slot number and not by name.
int MPQPackage::find_anywhere(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start) const {
    int found = find_hash_node(hashA, hashB, start);
    if (found >= 0) return found;
    for (std::uint32_t i = 0; i < hashTable_.size(); ++i) {
        const MpqHashNode& e = hashTable_[i];
        if (e.hashA == hashA && e.hashB == hashB && e.inUse()) return static_cast<int>(i);
    }
    return -1;
}

// Gives null for an index outside the block table and for a block flagged as removed, so callers
// need one check for both.
const MpqBlock* MPQPackage::get_block_of(const MpqHashNode& node) const {
    if (node.blockIndex >= blocks_.size()) return nullptr;
    const MpqBlock& b = blocks_[node.blockIndex];
    return (b.flags & kFlagRemoved) ? nullptr : &b;
}

const MpqBlock* MPQPackage::get_block(std::string_view name) const {
    int i = find_hash_node(name);
    return i < 0 ? nullptr : get_block_of(hashTable_[static_cast<std::size_t>(i)]);
}

// offset and maxLength select a part of an uncompressed block only; a compressed one is inflated
// and returned in full. On failure out is empty.
bool MPQPackage::read_block(const MpqBlock* block, eng::Data* out, std::uint32_t offset,
                            std::uint32_t maxLength) const {
    out->clear();
    if (block == nullptr || fd_ < 0) return false;
    if (block->flags & kFlagCompressed) {
        // Ten stored bytes may claim at most 10 * 1032 + 64 = 10384; a larger claim is refused
        // before anything is allocated for it.
        if (block->size == 0 || block->size > static_cast<std::uint64_t>(block->storedSize) * kMaxInflateRatio + 64)
            return false;
        std::vector<std::uint8_t> packed(block->storedSize);
        if (!readAt(fd_, packed.data(), packed.size(), block->offset)) return false;
        if (!inflateBlock(packed, block->size, out)) {
            out->clear();
            return false;
        }
    } else {
        if (offset >= block->storedSize) return false;
        std::uint32_t n = block->storedSize - offset;
        // For 100 stored bytes, offset 0 with maxLength 20 reads 20, and offset 90 with maxLength
        // 20 reads the last 10. A maxLength of 0 means up to the end.
        if (maxLength != 0 && n >= maxLength) n = maxLength;
        out->resize(n);
        std::size_t got = 0;
        if (!readAt(fd_, out->data(), n, static_cast<std::uint64_t>(block->offset) + offset, &got)) {
            out->clear();
            return false;
        }
        // If the file ended early, only the bytes that were read are kept; a read of the whole
        // block then fails the size test in matchesDigest.
        out->resize(got);
    }
    // Every byte is scrambled with the same key byte, so a part can be unscrambled without knowing
    // its offset.
    if (block->flags & kFlagScrambled) scramble(out->data(), out->size());
    // A whole file is checked against the digest its block keeps: a damaged
    // copy that still opens must not hand out damaged bytes as good ones.
    // (Compressed data is also guarded by zlib's own check.)
    const bool whole = offset == 0 && (block->flags & kFlagCompressed || maxLength == 0 || maxLength >= block->storedSize);
    if (whole && hasDigest(*block) && !matchesDigest(*block, *out)) {
        out->clear();
        return false;
    }
    // An empty result counts as a failure, so callers can take true to mean that there are bytes.
    return !out->empty();
}

// Sixteen zero bytes stand for a block without a digest, which read_block returns unchecked.
bool MPQPackage::hasDigest(const MpqBlock& block) {
    for (std::uint8_t b : block.md5)
        if (b != 0) return true;
    return false;
}

bool MPQPackage::matchesDigest(const MpqBlock& block, const eng::Data& bytes) {
    // The size is compared first, which spares the MD5 run when bytes are missing.
    if (bytes.size() != block.size) return false;
    std::uint8_t md5[16];
    blockMd5(bytes.data(), static_cast<std::uint32_t>(bytes.size()), md5);
    return std::memcmp(md5, block.md5, 16) == 0;
}

// Reads every block that is not removed and names the first that fails, counted from 1; "" means
// that none did. Each block is loaded in full, so this takes time on a large archive.
std::string MPQPackage::firstDamagedBlock() const {
    eng::Data bytes;
    for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
        const MpqBlock& b = blocks_[i];
        if (b.flags & kFlagRemoved) continue;
        // read_block returns false for an empty block as well, so one with both sizes zero is not
        // taken for a damaged one.
        if (!read_block(&b, &bytes) && !(b.size == 0 && b.storedSize == 0))
            return fmt::format("block {} (md5 {})", i + 1, b.md5Hex());
    }
    return {};
}

bool MPQPackage::read_file(std::string_view name, eng::Data* out, std::uint32_t offset,
                           std::uint32_t maxLength) const {
    return read_block(get_block(name), out, offset, maxLength);
}

// Adds a block and returns its index, or -1. It neither enters the file in the hash table nor sets
// the digest; append_bytes and diffArchives do that afterwards.
int MPQPackage::append_data(const std::uint8_t* bytes, std::uint32_t size, bool compress, bool /*scramble*/) {
    if (fd_ < 0 || !writable_ || bytes == nullptr || size == 0) return -1;
    MpqBlock b;
    // The new data starts where the hash table stood: with 1000 bytes of data the block goes to
    // 1036, and after 500 stored bytes the hash table belongs at 1536.
    b.offset = dataSize_ + kHeaderSize;
    b.size = size;
    const std::uint8_t* stored = bytes;
    std::uint32_t storedSize = size;
    std::vector<std::uint8_t> packed;
    if (compress && size > kCompressMinSize) {
        // A buffer one byte short of the input: compression that does not
        // make the data smaller does not fit and the bytes go in as they are.
        packed.resize(size - 1);
        uLongf packedSize = packed.size();
        if (::compress2(packed.data(), &packedSize, bytes, size, Z_BEST_COMPRESSION) == Z_OK) {
            stored = packed.data();
            storedSize = static_cast<std::uint32_t>(packedSize);
            b.flags |= kFlagCompressed;
        }
    }
    std::uint64_t newData = static_cast<std::uint64_t>(dataSize_) + storedSize;
    // Offsets are 32-bit, so the whole file has to stay within that range, counting the tables and
    // the block about to be added.
    if (newData + kHeaderSize + kHashTableBytes +
            (blocks_.size() + 1) * static_cast<std::uint64_t>(kBlockEntrySize) >
        std::numeric_limits<std::uint32_t>::max()) {
        fail(fmt::format("{}: archive would exceed 4 GiB", path_));
        return -1;
    }
    if (!writeAt(fd_, stored, storedSize, b.offset)) {
        fail(fmt::format("{}: cannot write data: {}", path_, std::strerror(errno)));
        return -1;
    }
    b.storedSize = storedSize;
    // The sizes and offsets change only after the write has succeeded, so a failed append leaves
    // the tables in memory as they were.
    dataSize_ = static_cast<std::uint32_t>(newData);
    hashTableOffset_ = dataSize_ + kHeaderSize;
    blockTableOffset_ = hashTableOffset_ + kHashTableBytes;
    blocks_.push_back(b);
    return static_cast<int>(blocks_.size() - 1);
}

// Takes the first slot from start that is not in use, which includes the tombstones of removed
// files. It does not look for an existing entry with the same hashes; append_bytes checks that
// beforehand.
int MPQPackage::get_hash_node_new_at(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start,
                                     MpqHashNode* previous) {
    if (hashTable_.empty() || hashA == MpqHashNode::kEmpty || hashB == MpqHashNode::kEmpty) return -1;
    start %= kHashTableCount;
    std::uint32_t i = start;
    do {
        MpqHashNode& e = hashTable_[i];
        if (!e.inUse()) {
            // Hands the old contents to the caller, who can put them back if the append fails.
            if (previous != nullptr) *previous = e;
            e.hashA = hashA;
            e.hashB = hashB;
            // The entry has no block yet; the caller sets the index once the data is written.
            e.blockIndex = MpqHashNode::kEmpty;
            return static_cast<int>(i);
        }
        i = (i + 1) % kHashTableCount;
    } while (i != start);
    return -1;
}

int MPQPackage::get_hash_node_new(std::string_view name, MpqHashNode* previous) {
    std::uint32_t home = BlizzardHash(name);
    if (home == MpqHashNode::kEmpty) return -1;
    return get_hash_node_new_at(BlizzardHashA(name), BlizzardHashB(name), home % kHashTableCount, previous);
}

// Takes only slots without any hashes, whereas get_hash_node_new_at also reuses tombstones. In a
// patch an entry with hashes but no block is a deletion mark and must not be overwritten: with a
// mark in slot 7, a file that starts there goes to 8 or beyond.
int MPQPackage::get_hash_node_new_for_diff(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start) {
    if (hashTable_.empty() || hashA == MpqHashNode::kEmpty || hashB == MpqHashNode::kEmpty) return -1;
    start %= kHashTableCount;
    std::uint32_t i = start;
    do {
        MpqHashNode& e = hashTable_[i];
        if (!e.hasHashes()) {
            e.hashA = hashA;
            e.hashB = hashB;
            e.blockIndex = MpqHashNode::kEmpty;
            return static_cast<int>(i);
        }
        i = (i + 1) % kHashTableCount;
    } while (i != start);
    return -1;
}

// Adds a file under a name that is not yet taken. The slot is found before the data is written, so
// a full table costs no space. The tables reach the disk only with a later close(true) or
// remove_file.
bool MPQPackage::append_bytes(const std::string& name, const std::uint8_t* bytes, std::uint32_t size,
                              bool compress) {
    if (fd_ < 0 || !writable_) return fail(fmt::format("{}: archive not open for writing", path_));
    if (size == 0) return fail(fmt::format("{}: empty files cannot be stored", name));
    if (has_file(name)) return fail(fmt::format("{}: already in the archive", name));
    MpqHashNode previous;
    int entry = get_hash_node_new(name, &previous);
    if (entry < 0) return fail("no free hash node found!");
    // The reference stays good across append_data, which enlarges the block list but not the hash
    // table.
    MpqHashNode& node = hashTable_[static_cast<std::size_t>(entry)];
    int index = append_data(bytes, size, compress, false);
    if (index < 0) {
        // Restores the slot exactly: a tombstone keeps probes going and an empty slot ends them,
        // so leaving the new hashes here would change other lookups.
        node = previous;
        return false;
    }
    node.blockIndex = static_cast<std::uint32_t>(index);
    blockMd5(bytes, size, blocks_[static_cast<std::size_t>(index)].md5);
    return true;
}

// Stores the file under its own path as the name.
bool MPQPackage::append_file(const std::string& path, bool compress, bool scramble) {
    return append_file(path, path, compress, scramble);
}

bool MPQPackage::append_file(const std::string& path, const std::string& name, bool compress, bool /*scramble*/) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("{}: cannot read", path));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail(fmt::format("{}: cannot read", path));
    // Block sizes are 32-bit; without this check the cast below would cut the size short.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return fail(fmt::format("{}: too large", path));
    return append_bytes(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), compress);
}

// Flags the block and detaches the entry, in memory only. The data stays in the file, and
// removedSize_ counts the space it wastes.
void MPQPackage::remove_entry(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= kHashTableCount) return;
    MpqHashNode& node = hashTable_[static_cast<std::size_t>(index)];
    if (node.blockIndex < blocks_.size()) {
        MpqBlock& b = blocks_[node.blockIndex];
        // Keeps a block from being counted twice, since open refuses an archive with more removed
        // data than data.
        if (!(b.flags & kFlagRemoved)) {
            b.flags |= kFlagRemoved;
            removedSize_ += b.storedSize;
        }
    }
    node.blockIndex = MpqHashNode::kEmpty;  // tombstone: the hashes stay
}

// Writes the tables at once, unlike append_bytes, so the removal is on disk when this returns
// true.
bool MPQPackage::remove_file(std::string_view name) {
    if (fd_ < 0 || !writable_) return fail(fmt::format("{}: archive not open for writing", path_));
    int index = find_hash_node(name);
    if (index < 0) return fail(fmt::format("{}: not in the archive", name));
    remove_entry(index);
    return writeTables();
}

// Writes the header and tables as they are in memory to another file, at the same offsets as in
// the archive. The file data is not copied, so the space between them is a gap.
bool MPQPackage::backup(const std::string& path) const {
    if (hashTable_.empty() || path_.empty()) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto h = headerBytes(), ht = hashTableBytes(), bt = blockTableBytes();
    bool ok = writeAt(fd, h.data(), h.size(), 0) && writeAt(fd, ht.data(), ht.size(), hashTableOffset_) &&
              writeAt(fd, bt.data(), bt.size(), blockTableOffset_) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Writes one line per block, removed ones included, so that line numbers and block numbers agree.
// Block 0 becomes "idx:0001". A block without a name in names gets an empty one.
bool MPQPackage::format_block_table(const std::string& path, const std::vector<std::string>& names) const {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    bool ok = true;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const std::string& name = i < names.size() ? names[i] : std::string();
        // fprintf stands before ok, so the remaining lines are still written after a failure.
        ok = std::fprintf(f, "idx:%04d,md5:%s,file: %s\n", static_cast<int>(i + 1), blocks_[i].md5Hex().c_str(),
                          name.c_str()) >= 0 && ok;
    }
    // Buffered text may reach the disk only at fclose, so its result counts as well.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace larder

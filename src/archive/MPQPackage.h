#pragma once
// The resource archive: a scrambled 36-byte header, the file data, a fixed
// hash table of 20479 name-hash entries (scrambled) and a block table with
// one 32-byte record per stored file. Opened read-only for play; the patch
// tools open archives for writing, append data behind the old data and write
// the tables anew on close.
//
// Removing a file leaves its hash entry as a tombstone (hashes kept, block
// index empty) rather than emptying it, and lookups probe across tombstones,
// so that removing one file never hides another that collided with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileUtils.h"

namespace larder {

struct MpqHashNode {
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::uint32_t hashA = kEmpty;
    std::uint32_t hashB = kEmpty;
    std::uint32_t blockIndex = kEmpty;

    bool inUse() const { return hashA != kEmpty && hashB != kEmpty && blockIndex != kEmpty; }
    bool hasHashes() const { return hashA != kEmpty && hashB != kEmpty; }
    // Hashes without a block: a removed file, or in a patch a deletion mark.
    bool isMark() const { return hasHashes() && blockIndex == kEmpty; }
    void clear() { hashA = hashB = blockIndex = kEmpty; }
};

struct MpqBlock {
    std::uint32_t offset = 0;      // absolute position of the data in the archive
    std::uint32_t storedSize = 0;  // bytes stored
    std::uint32_t size = 0;        // bytes before compression
    std::uint32_t flags = 0;
    std::uint8_t md5[16] = {};     // of the bytes followed by their size (4 bytes LE)

    std::string md5Hex() const;
};

class MPQPackage {
public:
    static constexpr std::uint32_t kHeaderSize = 36;
    static constexpr std::uint32_t kHashTableCount = 20479;
    static constexpr std::uint32_t kHashEntrySize = 12;
    static constexpr std::uint32_t kHashTableBytes = kHashTableCount * kHashEntrySize;  // 245748
    static constexpr std::uint32_t kBlockEntrySize = 32;
    static constexpr std::uint32_t kFlagScrambled = 1;
    static constexpr std::uint32_t kFlagCompressed = 2;
    static constexpr std::uint32_t kFlagRemoved = 4;
    static constexpr std::uint32_t kCompressMinSize = 64;  // no smaller file is compressed

    MPQPackage() = default;
    ~MPQPackage();
    MPQPackage(const MPQPackage&) = delete;
    MPQPackage& operator=(const MPQPackage&) = delete;

    // Opens an archive. Refuses (false, with lastError()) a file that is not an
    // archive or whose header, tables or blocks do not fit within it.
    bool open(const std::string& path, bool writable);
    // Creates (or truncates) an empty archive and writes its tables.
    bool create(const std::string& path);
    // Writes header and tables first when writeTables is set; false when a
    // write failed.
    bool close(bool writeTables);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& lastError() const { return error_; }

    // Lookup: the index of the entry holding the name, or -1.
    int find_hash_node(std::string_view name) const;
    // The same for given check values, probing from a given position.
    int find_hash_node(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start) const;
    // Probes from start first, then searches the whole table: the tools look
    // files up by hashes alone, whose home position they do not know.
    int find_anywhere(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start) const;
    const MpqBlock* get_block(std::string_view name) const;
    const MpqBlock* get_block_of(const MpqHashNode& node) const;
    bool has_file(std::string_view name) const { return get_block(name) != nullptr; }

    // Reads a block: inflated and unscrambled. offset and maxLength select a
    // part of a stored (not compressed) block; the part never reaches beyond
    // the block. False (out empty) when there is nothing to read or the data
    // is damaged.
    bool read_block(const MpqBlock* block, eng::Data* out, std::uint32_t offset = 0,
                    std::uint32_t maxLength = 0) const;
    bool read_file(std::string_view name, eng::Data* out, std::uint32_t offset = 0,
                   std::uint32_t maxLength = 0) const;
    // A whole read (no offset, no shorter length) is checked against the
    // block's digest when the block keeps one; a mismatch reads as damaged.
    static bool hasDigest(const MpqBlock& block);
    static bool matchesDigest(const MpqBlock& block, const eng::Data& bytes);
    // Reads every block that is not removed: "" when all are whole, else
    // which block is damaged.
    std::string firstDamagedBlock() const;

    // Writing. append_data returns the new block index or -1; compression is
    // kept only when it makes the data smaller. scramble is accepted for the
    // callers' sake but appended data is never scrambled.
    int append_data(const std::uint8_t* bytes, std::uint32_t size, bool compress, bool scramble);
    // previous (optional) receives what the entry held before, so that a
    // failed append can put a tombstone back.
    int get_hash_node_new(std::string_view name, MpqHashNode* previous = nullptr);
    // A free entry for given check values from a position; an entry with both
    // hashes set counts as taken.
    int get_hash_node_new_for_diff(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start);
    // A free (not in use) entry for given check values from a position.
    int get_hash_node_new_at(std::uint32_t hashA, std::uint32_t hashB, std::uint32_t start,
                             MpqHashNode* previous = nullptr);
    // Adds a file under its own path as name, or under a given name.
    bool append_file(const std::string& path, bool compress, bool scramble);
    bool append_file(const std::string& path, const std::string& name, bool compress, bool scramble);
    bool append_bytes(const std::string& name, const std::uint8_t* bytes, std::uint32_t size, bool compress);
    // Marks the file's block removed, leaves a tombstone and writes the tables.
    bool remove_file(std::string_view name);
    // Removes the block of entry index and leaves a tombstone (tables are
    // written on close).
    void remove_entry(int index);
    // A copy of header and tables at their own positions, without the data.
    bool backup(const std::string& path) const;
    // One line per block: "idx:%04d,md5:%s,file: %s\n".
    bool format_block_table(const std::string& path, const std::vector<std::string>& names) const;

    // Inspection.
    std::uint32_t getDataSize() const { return dataSize_; }
    std::uint32_t getRemovedSize() const { return removedSize_; }
    std::uint32_t getHashTableOffset() const { return hashTableOffset_; }
    std::uint32_t getBlockTableOffset() const { return blockTableOffset_; }
    std::uint32_t getBlockCount() const { return static_cast<std::uint32_t>(blocks_.size()); }
    std::uint32_t getPathHash() const { return pathHash_; }
    const MpqHashNode& hashNode(std::uint32_t i) const { return hashTable_[i]; }
    MpqHashNode& hashNode(std::uint32_t i) { return hashTable_[i]; }
    const MpqBlock& block(std::uint32_t i) const { return blocks_[i]; }
    MpqBlock& block(std::uint32_t i) { return blocks_[i]; }

private:
    bool fail(std::string message);
    void resetTables();
    std::vector<std::uint8_t> headerBytes() const;
    std::vector<std::uint8_t> hashTableBytes() const;
    std::vector<std::uint8_t> blockTableBytes() const;
    bool writeTables();
    bool writeAt(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t at) const;

    int fd_ = -1;
    bool writable_ = false;
    std::string path_;
    std::string error_;
    std::uint32_t dataSize_ = 0;
    std::uint32_t removedSize_ = 0;
    std::uint32_t hashTableOffset_ = kHeaderSize;
    std::uint32_t blockTableOffset_ = kHeaderSize + kHashTableBytes;
    std::uint32_t pathHash_ = 0;
    std::vector<MpqHashNode> hashTable_;
    std::vector<MpqBlock> blocks_;
};

// The md5 a block carries: of the bytes, then their size as 4 bytes LE.
void blockMd5(const std::uint8_t* bytes, std::uint32_t size, std::uint8_t out[16]);

}  // namespace larder

// larder-archive: builds, inspects, compares and patches resource archives.
//   larder-archive pack DIR OUT.mpq [--version N]   (OUT.ver: N and the archive's MD5)
//   larder-archive list ARCHIVE
//   larder-archive cat ARCHIVE NAME
//   larder-archive diff OLD NEW PATCH
//   larder-archive patch ARCHIVE PATCH BACKUP
// Exit status: 0 done, 1 an archive was refused or a file not written, 2 bad
// arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <zlib.h>

#include "archive/ArchiveVersion.h"
#include "archive/MPQDiffer.h"
#include "archive/MPQPatcher.h"
#include "archive/MPQPackage.h"
#include "archive/MpqHash.h"
#include "archive/NameTable.h"
#include "engine/core/FileUtils.h"
#include "tools/ToolArguments.h"

using namespace larder;

namespace fs = std::filesystem;

namespace {
// Compression pays when it saves at least a sixteenth: pictures and sounds
// that are compressed already are stored as they are and read in one go.
bool worthCompressing(const std::vector<std::uint8_t>& bytes) {
    // Small files are turned down before the trial compression, which costs time and a buffer.
    if (bytes.size() <= MPQPackage::kCompressMinSize) return false;
    // compressBound gives the worst-case size, so the trial cannot fail for lack of room, even on
    // data that grows when compressed.
    uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(packed);
    if (compress2(out.data(), &packed, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    // A file of 1600 bytes must shrink to 1500 or less. The packed bytes are dropped; only the
    // verdict goes on to the archive.
    return packed <= bytes.size() - bytes.size() / 16;
}

// Builds the archive as OUT.part and renames it at the end, so an earlier OUT stays untouched
// while files are read and added. Failures after the .part file has been created remove it again.
int pack(const std::string& dir, const std::string& out, int version, bool withVersion) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << dir << ": not a directory\n";
        return 1;
    }
    std::vector<std::string> names;
    // The error-code forms keep the walk from throwing. A failed increment ends the loop, and the
    // check after it tells this apart from a normal end.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Names are stored relative to DIR and with forward slashes on every platform.
        if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), dir, ec).generic_string());
    }
    if (ec) {
        std::cerr << dir << ": cannot walk: " << ec.message() << '\n';
        return 1;
    }
    // The order of a directory walk is unspecified. Sorting makes the same files always get the
    // same block order.
    std::sort(names.begin(), names.end());

    fs::path parent = fs::path(out).parent_path();
    // A bare file name has an empty parent, and there is then no folder to create.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string tmp = out + ".part";
    MPQPackage archive;
    if (!archive.create(tmp)) {
        std::cerr << archive.lastError() << '\n';
        return 1;
    }
    // The position in this list must equal the block's number in the archive, since the name table
    // is written from it. A name is therefore added only after its block has been.
    std::vector<std::string> blockNames;
    for (const std::string& name : names) {
        std::string path = (fs::path(dir) / name).string();
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set but not the end-of-file bit, and is
        // caught here instead of passing for an empty file.
        if (!in.good() && !in.eof()) {
            std::cerr << path << ": cannot read\n";
            archive.close(false);
            fs::remove(tmp, ec);
            return 1;
        }
        // An empty file is reported but is no failure: packing goes on, and the exit status can
        // still be 0.
        if (bytes.empty()) {
            std::cerr << path << ": empty, not stored\n";
            continue;
        }
        // The size is tested before the cast to 32 bits, which would otherwise wrap: a file of 4
        // GiB plus 10 bytes would be stored as 10.
        if (bytes.size() > 0xFFFFFFFFu ||
            !archive.append_bytes(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                  worthCompressing(bytes))) {
            std::cerr << name << ": " << archive.lastError() << '\n';
            archive.close(false);
            fs::remove(tmp, ec);
            return 1;
        }
        blockNames.push_back(name);
    }
    if (!archive.close(true)) {
        std::cerr << archive.lastError() << '\n';
        fs::remove(tmp, ec);
        return 1;
    }
    // The name table is written for the final name (the block table is the same).
    MPQPackage check;
    if (!check.open(tmp, false) || !check.format_block_table(getNameTableFileName(out), blockNames)) {
        std::cerr << getNameTableFileName(out) << ": cannot write\n";
        fs::remove(tmp, ec);
        return 1;
    }
    // Closes the handle on the .part file before the file is renamed.
    check.close(false);
    if (!eng::FileUtils::renameFile(tmp, out)) {
        std::cerr << out << ": cannot write\n";
        fs::remove(tmp, ec);
        return 1;
    }
    if (withVersion) {
        std::string ver = siblingFileName(out, "ver");
        // Stamped with the archive's digest: a rebuilt package of the same
        // version then still replaces a copy extracted from the old one.
        const std::string digest = fileDigest(out);
        // An empty digest counts as a failure. By now the new archive is in place and stays there,
        // though the status is 1.
        if (digest.empty() ||
            !eng::FileUtils::getInstance()->writeStringToFile(ArchiveVersion::format(version, digest), ver)) {
            std::cerr << ver << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}

// Block names from the name table, kept only where they hash to the entry
// that points at the block.
std::vector<std::string> trustedNames(const MPQPackage& archive, const std::string& path) {
    std::vector<std::string> names;
    // The result is ignored on purpose of the resize below: without a usable name table the
    // entries are empty strings, and the archive can still be listed.
    readNameTable(getNameTableFileName(path), &names);
    // One entry per block, whatever the table held, so that a block number can index the list
    // directly.
    names.resize(archive.getBlockCount());
    for (std::uint32_t b = 0; b < names.size(); ++b) {
        if (names[b].empty()) continue;
        // A name is kept only if it is found in the hash table and its entry leads back to this
        // same block. A stale table therefore gives blocks without names, not wrong names.
        int e = archive.find_hash_node(names[b]);
        if (e < 0 || archive.hashNode(static_cast<std::uint32_t>(e)).blockIndex != b) names[b].clear();
    }
    return names;
}

int list(const std::string& path) {
    MPQPackage archive;
    if (!archive.open(path, false)) {
        std::cerr << archive.lastError() << '\n';
        return 1;
    }
    std::vector<std::string> names = trustedNames(archive, path);
    std::vector<std::uint32_t> blocks;
    // The hash table, not the block table, says which blocks are in use, so it is walked in full.
    // Its order comes from hashing; the sort below puts the output in block order.
    for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i) {
        const MpqHashNode& e = archive.hashNode(i);
        if (e.inUse() && archive.get_block_of(e) != nullptr) blocks.push_back(e.blockIndex);
    }
    std::sort(blocks.begin(), blocks.end());
    for (std::uint32_t b : blocks) {
        const MpqBlock& blk = archive.block(b);
        // A block without a confirmed name is printed with a number counted from 1: block 0
        // becomes "?block1".
        std::string name = names[b].empty() ? fmt::format("?block{}", b + 1) : names[b];
        std::cout << fmt::format("{}\t{}\t{}\t{}\t{}\n", name, blk.storedSize, blk.size, blk.flags, blk.md5Hex());
    }
    return 0;
}

// Only the file's bytes go to standard output; messages go to standard error, so the output can be
// redirected to a file.
int cat(const std::string& path, const std::string& name) {
    MPQPackage archive;
    if (!archive.open(path, false)) {
        std::cerr << archive.lastError() << '\n';
        return 1;
    }
    eng::Data bytes;
    if (!archive.read_file(name, &bytes)) {
        // The read fails for a missing name as well as for damaged content; has_file is asked only
        // then, to choose the message.
        std::cerr << path << ": " << name << (archive.has_file(name) ? " cannot be read (damaged)\n" : " not found\n");
        return 1;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The bytes may still sit in the stdio buffer, so a full disk or closed pipe may show only at
    // the flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Turns the result of diff or patch into output and an exit status. The log's path is only printed
// here.
int report(const ArchiveToolResult& r, const std::string& logPath) {
    if (!r.ok) {
        std::cerr << r.error << '\n';
        return 1;
    }
    std::cout << fmt::format("added:{},modified:{},deleted:{} (log: {})\n", r.added, r.modified, r.deleted, logPath);
    return 0;
}
}  // namespace

// Parses the arguments, checks the paths of the chosen subcommand, and only then runs it, so a bad
// path ends with status 2 before any archive is written.
int main(int argc, char** argv) {
    CLI::App app{"larder-archive: builds, inspects, compares and patches the game's resource archives (.mpq)"};
    app.footer("Exit status: 0 done, 1 an archive was refused or a file could not be written, 2 bad arguments.");
    app.require_subcommand(1);

    std::string dir, out;
    int version = 0;
    CLI::App* packCmd = app.add_subcommand("pack", "Pack the folder DIR into OUT.mpq (names relative to DIR)");
    packCmd->add_option("DIR", dir, "The folder of files to pack")->required();
    packCmd->add_option("OUT", out, "The archive to write; its name table OUT.name goes beside it")->required();
    CLI::Option* versionOpt =
        packCmd->add_option("--version", version, "Also write the version file OUT.ver: N and the archive's MD5");

    // Shared by list, cat and patch. This works because exactly one subcommand is accepted per
    // run, so only one of them fills it.
    std::string archive, name;
    CLI::App* listCmd = app.add_subcommand("list", "One line per file: name, stored size, size, flags, md5");
    listCmd->add_option("ARCHIVE", archive, "The archive to list")->required();

    CLI::App* catCmd = app.add_subcommand("cat", "Write one file of the archive to standard output");
    catCmd->add_option("ARCHIVE", archive, "The archive to read")->required();
    catCmd->add_option("NAME", name, "The file's name inside the archive")->required();

    std::string oldPath, newPath, patchPath;
    CLI::App* diffCmd = app.add_subcommand("diff", "Write the patch archive PATCH that turns OLD into NEW");
    diffCmd->add_option("OLD", oldPath, "The archive players have")->required();
    diffCmd->add_option("NEW", newPath, "The archive they are to get")->required();
    diffCmd->add_option("PATCH", patchPath, "The patch archive to write (with its log beside it)")->required();

    std::string backup;
    CLI::App* patchCmd = app.add_subcommand("patch", "Apply PATCH to ARCHIVE in place, backing its tables up first");
    patchCmd->add_option("ARCHIVE", archive, "The archive to patch in place")->required();
    patchCmd->add_option("PATCH", patchPath, "The patch archive to apply")->required();
    patchCmd->add_option("BACKUP", backup, "Where the archive's tables are saved before they change")->required();

    // A status of 0 or more means the run ends here with that status; a negative one means go on.
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-archive"); status >= 0) return status;
    // A subcommand tests true when it was the one given. Its paths are sorted into files to read
    // and files to write, so each kind gets its own check.
    std::vector<std::string> inputs, outputs;
    if (*packCmd) outputs = {out};
    if (*listCmd || *catCmd) inputs = {archive};
    if (*diffCmd) inputs = {oldPath, newPath}, outputs = {patchPath};
    // The archive is listed as an input although it is changed in place, because it must exist
    // already; the backup is the file to be written.
    if (*patchCmd) inputs = {archive, patchPath}, outputs = {backup};
    if (*packCmd)
        if (std::string problem = larder::inputFolderProblem(dir); !problem.empty())
            return larder::badArguments("larder-archive", problem);
    for (const std::string& in : inputs)
        if (std::string problem = larder::inputFileProblem(in); !problem.empty())
            return larder::badArguments("larder-archive", problem);
    for (const std::string& o : outputs)
        if (std::string problem = larder::outputFileProblem(o); !problem.empty())
            return larder::badArguments("larder-archive", problem);

    // Whether --version was given is passed separately from its value, because 0 is both the
    // default and a number the user may ask for.
    if (*packCmd) return pack(dir, out, version, versionOpt->count() > 0);
    if (*listCmd) return list(archive);
    if (*catCmd) return cat(archive, name);
    if (*diffCmd) return report(diffArchives(oldPath, newPath, patchPath), getLogFileName(patchPath));
    // Only patch is left here, since one subcommand is required. Its log is named after the
    // archive, while the log of diff is named after the patch.
    return report(patchArchive(archive, patchPath, backup, true), getLogFileName(archive));
}

// Archive files as the game's file utilities and larder-archive read them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "archive/MPQPackage.h"

using namespace larder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader opens files by path; an in-memory file keeps the disk out of it.
    int fd = ::memfd_create("larder-fuzz-archive", MFD_CLOEXEC);
    if (fd < 0) return 0;
    for (std::size_t done = 0; done < size;) {
        ssize_t w = ::write(fd, data + done, size - done);
        if (w <= 0) {
            ::close(fd);
            return 0;
        }
        done += static_cast<std::size_t>(w);
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    MPQPackage a;
    if (a.open(path, false)) {
        eng::Data out;
        for (std::uint32_t i = 0; i < MPQPackage::kHashTableCount; ++i) {
            const MpqHashNode& e = a.hashNode(i);
            if (const MpqBlock* b = e.inUse() ? a.get_block_of(e) : nullptr) {
                if (a.read_block(b, &out) && !(b->flags & MPQPackage::kFlagCompressed) && out.size() > b->storedSize)
                    __builtin_trap();
                // A part of a stored block stays within the part asked for.
                a.read_block(b, &out, 3, 7);
                if (!(b->flags & MPQPackage::kFlagCompressed) && out.size() > 7) __builtin_trap();
            }
        }
        for (const char* name : {"data/all.dbc", "ui/a.png", "level/level_1.tmx", "missing"}) a.read_file(name, &out);
        a.close(false);
    }
    ::close(fd);
    return 0;
}

// Runs a fuzz target without libFuzzer: every file of the seed folder, then
// a fixed number of mutations of them (bit flips, cuts, splices, inserted
// bytes), from a fixed seed so that a failure repeats; then every file of the
// further folders given (the inputs that once crashed the target).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Defined by the one fuzz target this driver is linked with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
using Bytes = std::vector<std::uint8_t>;

// Applies one to four edits in turn to a copy of the input. Each edit works on the result of the
// one before, which may have emptied it, so every case checks the size again.
Bytes mutate(const Bytes& in, const std::vector<Bytes>& seeds, std::mt19937& rng) {
    Bytes out = in;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 6) {
            case 0:
                if (!out.empty()) out[rng() % out.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                // The new length is below the old one, so this cuts at least one byte and may
                // leave none.
                if (!out.empty()) out.resize(rng() % out.size());
                break;
            // The extra 1 in the modulus lets the new byte also land after the last one.
            case 2:
                out.insert(out.begin() + (out.empty() ? 0 : rng() % (out.size() + 1)),
                           static_cast<std::uint8_t>(rng()));
                break;
            case 3:
                if (!out.empty()) out[rng() % out.size()] = static_cast<std::uint8_t>(rng());
                break;
            case 4: {
                const Bytes& other = seeds[rng() % seeds.size()];
                if (!other.empty() && !out.empty()) {
                    // Keeps the first at bytes and appends the other seed from offset from: with
                    // at 4, from 2 and a six-byte seed, the result has 4 + 4 = 8 bytes.
                    std::size_t at = rng() % out.size(), from = rng() % other.size();
                    out.resize(at);
                    out.insert(out.end(), other.begin() + from, other.end());
                }
                break;
            }
            default:
                if (out.size() >= 4) {  // interesting integers
                    static const std::uint32_t kVals[] = {0, 1, 0x7fffffff, 0xffffffff, 0x80000000, 255, 65535};
                    std::uint32_t v = kVals[rng() % 7];
                    // The last start is size - 4, so all four bytes fit; with exactly four bytes
                    // the only start is 0.
                    std::size_t at = rng() % (out.size() - 3);
                    // Lowest byte first: 65535 becomes ff ff 00 00.
                    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
                }
        }
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR [RUNS [REGRESSION_DIR...]]\n", argv[0]);
        return 2;
    }
    // Text that is not a number gives 0, which runs the seeds and regression inputs without
    // mutations.
    long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    std::vector<Bytes> seeds;
    std::error_code ec;
    // The error_code form returns false for a missing folder instead of throwing, and the run goes
    // on with the empty input alone.
    if (std::filesystem::is_directory(argv[1], ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            std::ifstream f(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    }
    // It also keeps the list from being empty, which the modulo by seeds.size() here and in mutate
    // needs.
    seeds.emplace_back();  // the empty input always runs
    for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    // Seeds are picked by position, so a run repeats only with the same seeds in the same order.
    std::mt19937 rng(12345);
    for (long i = 0; i < runs; ++i) {
        Bytes m = mutate(seeds[rng() % seeds.size()], seeds, rng);
        LLVMFuzzerTestOneInput(m.data(), m.size());
    }
    std::size_t regressions = 0;
    for (int a = 3; a < argc; ++a) {
        if (!std::filesystem::is_directory(argv[a], ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[a])) {
            std::ifstream f(entry.path(), std::ios::binary);
            const Bytes input{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
            // These inputs run as they are and never join the seeds, so adding one does not change
            // the mutations.
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++regressions;
        }
    }
    std::printf("%zu seeds, %ld mutations, %zu regression inputs\n", seeds.size(), runs, regressions);
    // A failing target ends the process itself, so reaching this point means that no input did.
    return 0;
}

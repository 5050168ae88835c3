// larder-bench's own start: a --help that says what is measured and how to
// pick and save benchmarks, before the benchmark library's flags; an
// unknown argument is one line and exit status 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The pieces join into one string. It ends with a heading because the library's own list of flags
// is printed straight after it.
constexpr const char* kHelp =
    "larder-bench: measures the speed and memory of the game's hot paths (board moves, the bot, actions and\n"
    "the scheduler, skeletons, particles, drawing offscreen, archives, tables, the profile, start-up).\n"
    "Start-up and drawing benchmarks read the content package beside the program (../package).\n"
    "Results are committed under bench/results/, one file per machine kind and date.\n"
    "\n"
    "Usage: larder-bench [--benchmark_filter=REGEX] [--benchmark_out=FILE --benchmark_out_format=json]\n"
    "                    [--benchmark_repetitions=N] [--benchmark_list_tests] [other flags below]\n"
    "  --benchmark_filter=REGEX      run only the benchmarks whose names match REGEX (e.g. 'Board|Bot')\n"
    "  --benchmark_list_tests        list the benchmarks' names and run none\n"
    "  --benchmark_out=FILE          also write the results to FILE (format: --benchmark_out_format)\n"
    "  --benchmark_repetitions=N     run each benchmark N times and report mean, median and spread\n"
    "\n"
    "Exit status: 0 done, 2 bad arguments.\n"
    "\n"
    "The benchmark library's own flags:\n";

}  // namespace

int main(int argc, char** argv) {
    // The whole command line is searched before the library sees it, so --help wins wherever it
    // stands: with a filter in front of it, the help is still printed and nothing runs.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            std::fflush(stdout);
            // The library gets a made-up command line holding just --help, so other arguments
            // can't disturb its list. The cast is there because argv holds char*, and the null
            // ends the array as in a real argv.
            char* helpArgs[] = {argv[0], const_cast<char*>("--help"), nullptr};
            int helpCount = 2;
            benchmark::Initialize(&helpCount, helpArgs);  // prints the library's flags and exits
            return 0;
        }
    // Initialize takes the flags it knows out of argv and lowers argc to match. What remains after
    // the program's name is therefore unknown, and the first such argument is the one reported.
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "larder-bench: unknown argument '%s' (see --help)\n", argv[1]);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

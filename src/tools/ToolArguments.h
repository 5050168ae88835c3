#pragma once
// What every command-line tool does with its arguments: a line they cannot
// parse, a file that is missing, or a folder where a file belongs, is one
// line on the standard error and exit status 2; nothing the user types makes
// a tool abort. (Status 1 stays for input a tool read and refused, or work it
// could not finish.)
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

namespace larder {

constexpr int kBadArguments = 2;

// Why `path` cannot be read as an input file ("no such file", "is a folder,
// not a file", ...), or "" when it can be.
std::string inputFileProblem(const std::string& path);
// Why `path` cannot be an input folder, or "" when it can be.
std::string inputFolderProblem(const std::string& path);
// Why a file cannot be written at `path` (a folder is there), or "".
std::string outputFileProblem(const std::string& path);
// Why `path` cannot be a folder to write into (a file is there), or "".
std::string outputFolderProblem(const std::string& path);

// Reads a whole input file; false with "PATH: reason" in *error.
bool readInputFile(const std::string& path, std::string* bytes, std::string* error);

// Prints "TOOL: MESSAGE" as the one line of a bad argument and gives the
// status to exit with.
inline int badArguments(const std::string& tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool.c_str(), message.c_str());
    std::fflush(stderr);
    return kBadArguments;
}

// Parses the command line. -1 when the tool is to run; otherwise the status
// to exit with: 0 after --help (printed), 2 after one line saying what was
// wrong.
inline int parseToolArguments(CLI::App& app, int argc, char** argv, const std::string& tool) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return badArguments(tool, std::string(e.what()) + " (see --help)");
    }
    return -1;
}

}  // namespace larder

/*
 * Checks the paths a tool was given and words what is wrong with them as one line, an empty string
 * meaning no objection. The status queries take an error_code, so a failed query becomes a message
 * or is passed over instead of being thrown. readInputFile() runs the input check first and then
 * loads the bytes.
 */
#include "tools/ToolArguments.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace larder {

namespace fs = std::filesystem;

std::string inputFileProblem(const std::string& path) {
    if (path.empty()) return "an empty file name";
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Tested before ec, because a missing file may set ec as well and would then get the system's
    // wording.
    if (st.type() == fs::file_type::not_found) return path + ": no such file";
    if (ec) return path + ": " + ec.message();
    if (st.type() == fs::file_type::directory) return path + ": is a folder, not a file";
    // The status tells what is there, not whether it may be read; only opening it shows that.
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read (" + std::strerror(errno) + ")";
    return "";
}

std::string inputFolderProblem(const std::string& path) {
    if (path.empty()) return "an empty folder name";
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return path + ": no such folder";
    if (ec) return path + ": " + ec.message();
    if (st.type() != fs::file_type::directory) return path + ": is a file, not a folder";
    return "";
}

std::string outputFileProblem(const std::string& path) {
    if (path.empty()) return "an empty file name";
    std::error_code ec;
    // A path that does not exist passes, since an output file need not be there yet. A failed
    // query counts as no folder.
    if (fs::is_directory(path, ec)) return path + ": is a folder, not a file";
    return "";
}

std::string outputFolderProblem(const std::string& path) {
    if (path.empty()) return "an empty folder name";
    std::error_code ec;
    // Only something that exists and is not a folder is refused.
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return path + ": is a file, not a folder";
    return "";
}

bool readInputFile(const std::string& path, std::string* bytes, std::string* error) {
    // A folder is refused here, because on some systems it opens as a stream and fails only when
    // read.
    if (std::string problem = inputFileProblem(path); !problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    try {
        // These iterators read the stream buffer directly, so a failing read can surface as an
        // exception, as can a lack of memory.
        bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        if (error) *error = path + ": cannot be read (" + e.what() + ")";
        return false;
    }
    if (in.bad()) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace larder

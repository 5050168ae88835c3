/*
 * Makes a directory under the system temp path when constructed and deletes the whole tree when
 * destroyed. Its name joins a tag, the process id and a counter shared by the process, so test
 * programs running side by side and several instances in one test stay apart. Both write overloads
 * end in the byte version, which creates missing parent folders first.
 */
#pragma once
// Scratch folders for tests that write files.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("larder-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
        std::filesystem::create_directories(path_);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the program.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string() + "/"; }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

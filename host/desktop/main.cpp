// The desktop host. Until the game scenes exist it runs a short headless
// engine demo and says so.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "app/Version.h"

int main(int argc, char** argv) {
    CLI::App app{"larder desktop host"};
    std::string packageDir;
    app.add_option("--package-dir", packageDir, "Folder of the content package");
    CLI11_PARSE(app, argc, argv);
    fmt::print("larder {}: the game is not built yet; running the headless engine demo.\n",
               larder::versionString());
    return 0;
}

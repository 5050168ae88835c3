// larder-table: builds data tables from their CSV sources and prints them back.
//   larder-table build IN.csv OUT.dbc [--signed]
//   larder-table dump IN.dbc
// Exit status: 0 done, 1 the input was refused or the table not written, 2
// bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <CLI/CLI.hpp>

#include "data/DBC.h"
#include "data/TableCsv.h"
#include "engine/core/FileUtils.h"
#include "tools/ToolArguments.h"

using namespace larder;

// Converts between CSV text and the binary table format, one file per run, in the direction the
// subcommand picks. Arguments are parsed first, then the input is read whole into memory and
// converted there. In a build the table is written only after the conversion has succeeded, so a
// refused CSV never gets as far as the write. A dump loads the table the same way and sends its
// CSV to standard output.
int main(int argc, char** argv) {
    CLI::App app{"larder-table: builds the game's data tables (.dbc) from their CSV sources and prints a table back as CSV"};
    app.footer("Exit status: 0 done, 1 the input was refused or the table could not be written, 2 bad arguments.");
    // Exactly one subcommand must be given, which is why a run that is not a build can be treated
    // as a dump further down.
    app.require_subcommand(1);

    std::string in, out;
    bool sign = false;
    CLI::App* build = app.add_subcommand("build", "Build IN.csv into the table OUT.dbc");
    build->add_option("IN", in, "CSV source (first row: name:type, type integer, real or string)")->required();
    build->add_option("OUT", out, "Table to write")->required();
    build->add_flag("--signed", sign, "Write a signed table");

    std::string table;
    CLI::App* dump = app.add_subcommand("dump", "Print the table IN.dbc as CSV");
    dump->add_option("IN", table, "Table to print")->required();

    // A status of 0 or more ends the run here; a negative one means carry on.
    if (int status = larder::parseToolArguments(app, argc, argv, "larder-table"); status >= 0) return status;

    std::string error;
    if (*build) {
        std::string csv;
        if (!larder::readInputFile(in, &csv, &error)) return larder::badArguments("larder-table", error);
        if (std::string problem = larder::outputFileProblem(out); !problem.empty())
            return larder::badArguments("larder-table", problem);
        TableBuildResult r = buildTableFromCsv(csv, in, sign);
        if (!r.ok) {
            std::cerr << r.error << '\n';
            return 1;
        }
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(out).parent_path();
        // A bare file name such as items.dbc has no parent, so no folder is made. The error code
        // keeps a failure here from throwing and leaves it to the write below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!eng::FileUtils::getInstance()->writeDataToFile(r.bytes, out)) {
            std::cerr << out << ": cannot write\n";
            return 1;
        }
        return 0;
    }
    std::string bytes;
    if (!larder::readInputFile(table, &bytes, &error)) return larder::badArguments("larder-table", error);
    DBC dbc;
    if (!dbc.readDataFromBytes(bytes.data(), bytes.size())) {
        std::cerr << table << ": not a valid table: " << dbc.getLoadError() << '\n';
        return 1;
    }
    std::string csv = dumpTableAsCsv(dbc);
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    // Output is buffered, so a full disk may show only at the flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

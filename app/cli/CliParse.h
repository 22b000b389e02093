#pragma once

#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dorv::cli {

// Exit status of bad command-line use; CLI11's own codes are not shown to the user.
inline constexpr int kUsageStatus = 2;

// What parsing a command line came to.
struct Outcome {
    bool finished = false; // --help or --version answered, or bad usage: exit with status
    int status = 0;
    std::string output; // for standard output (help, version)
    std::string error;  // one line for standard error, naming the option
};

// The project's version, for --version.
std::string Version();

// A command line for program with -h/--help, --version and the help laid out as usage line,
// intro, options, footer.
std::unique_ptr<CLI::App> NewApp(const std::string& program, const std::string& intro,
                                 const std::string& footer);

// Parses the arguments (without the program's name) into the options declared on app.
Outcome Parse(CLI::App& app, const std::vector<std::string>& arguments);

// Prints the outcome's text where it belongs; the status to exit with.
int Report(const Outcome& outcome, const std::string& program);

} // namespace dorv::cli

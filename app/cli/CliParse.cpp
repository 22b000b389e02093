/*
 * Sets up and runs CLI11 command lines for the project's programs. NewApp makes a parser with the
 * shared help layout, the caller declares its options on it, and Parse runs it and turns CLI11's
 * exceptions into an Outcome. Parse neither prints nor exits; Report does the printing and hands
 * back the status, so the caller decides when to leave. The caller goes on with its own work only
 * when the Outcome is not finished.
 */
#include "app/cli/CliParse.h"

#include "host/core/MessageText.h"
#include "platform/text/NearestNames.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace dorv::cli {

namespace {

// The usage line first, then what the program does.
class UsageFirst : public CLI::Formatter {
public:
    // Empty because make_usage adds the description below the usage line; otherwise the help would
    // show it twice.
    std::string make_description(const CLI::App*) const override { return {}; }
    // The value's name alone: what it takes, needs and excludes is said in its description.
    std::string make_option_opts(const CLI::Option* option) const override {
        // A flag has type size 0 and takes no value, so nothing is shown after its name.
        if (option->get_type_size() == 0)
            return {};
        const std::string type = option->get_type_name();
        // CLI11 appends the descriptions of an option's checks to the type name after a colon; the
        // cut turns "DEG:" and what follows into " DEG". Without a colon the whole name stays.
        std::string opts = type.empty() ? "" : " " + type.substr(0, type.find(':'));
        if (option->get_expected_max() == CLI::detail::expected_max_vector_size)
            opts += " ...";
        return opts;
    }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = CLI::Formatter::make_usage(app, std::move(name));
        if (!app->get_description().empty())
            usage += "\n" + app->get_description() + "\n";
        return usage;
    }
};

// "unknown option '--pgn'; did you mean '--png'?" for the first argument that looks like an
// option and is none; empty when there is none such.
std::string UnknownOption(const CLI::App& app, const std::vector<std::string>& extras) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    for (const std::string& extra : extras) {
        // A plain word or a lone "-" is no option, so it is passed over and the search goes on.
        if (extra.size() < 2 || extra[0] != '-')
            continue;
        // Only the part before "=" is compared and quoted, so "--pgn=a.png" is looked up as
        // "--pgn".
        const std::string name = extra.substr(0, extra.find('='));
        // One letter is too little to guess from.
        const std::string suggestion =
            name.size() > 2 ? dorv::text::DidYouMean(name, names) : std::string();
        return "unknown option " + DorvCore::QuoteForMessage(name) +
               (suggestion.empty() ? "" : "; " + suggestion);
    }
    return {};
}

} // namespace

std::string Version() {
    return DORV_VERSION;
}

std::unique_ptr<CLI::App> NewApp(const std::string& program, const std::string& intro,
                                 const std::string& footer) {
    auto app = std::make_unique<CLI::App>(intro, program);
    auto formatter = std::make_shared<UsageFirst>();
    formatter->column_width(24);
    app->formatter(formatter);
    app->footer(footer);
    // An option given again replaces its earlier value.
    app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app->set_help_flag("-h,--help", "this text");
    app->set_version_flag("--version", program + " " + Version(), "the program's version");
    return app;
}

Outcome Parse(CLI::App& app, const std::vector<std::string>& arguments) {
    Outcome outcome;
    // CLI11's parse on a vector takes the arguments from the back, so it expects them in reverse
    // order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        outcome = {true, 0, app.help(), {}};
    } catch (const CLI::CallForAllHelp&) {
        outcome = {true, 0, app.help("", CLI::AppFormatMode::All), {}};
    } catch (const CLI::CallForVersion& version) {
        outcome = {true, 0, std::string(version.what()) + "\n", {}};
    } catch (const CLI::ExtrasError& error) {
        // Leftovers with no option among them, such as a surplus file name, keep CLI11's own
        // message.
        const std::string unknown = UnknownOption(app, app.remaining());
        outcome = {true, kUsageStatus, {}, unknown.empty() ? error.what() : unknown};
    } catch (const CLI::ParseError& error) {
        // This handler has to stay last: the types caught above derive from ParseError, and --help
        // would otherwise end as bad usage.
        outcome = {true, kUsageStatus, {}, error.what()};
    }
    return outcome;
}

int Report(const Outcome& outcome, const std::string& program) {
    std::fputs(outcome.output.c_str(), stdout);
    // Flushed before the error is written, so that the two keep their order when both streams go
    // to the same place.
    std::fflush(stdout);
    if (!outcome.error.empty())
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), outcome.error.c_str());
    return outcome.status;
}

} // namespace dorv::cli

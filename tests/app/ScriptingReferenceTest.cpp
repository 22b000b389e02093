// docs/scripting.md holds the Host functions as the program describes them.
#include "app/plugin-host/HostFunctionHelp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Compares the text between two marker lines of docs/scripting.md with what
// HostFunctionsMarkdown() returns. With DORV_UPDATE_DOCS set it writes that text into the document
// instead and checks nothing more.
constexpr const char* kBegin = "<!-- host functions -->\n";
constexpr const char* kEnd = "<!-- end of host functions -->\n";

TEST(ScriptingReference, HostFunctionsReferenceIsCurrent) {
    const std::string path = std::string(APP_TESTS_DIR) + "/../../docs/scripting.md";
    std::ostringstream read;
    read << std::ifstream(path).rdbuf();
    std::string document = read.str();
    const std::size_t begin = document.find(kBegin), end = document.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << path << " has no '" << kBegin << "'";
    ASSERT_NE(end, std::string::npos) << path << " has no '" << kEnd << "'";
    // The span starts after the begin marker's newline and stops where the end marker starts, so
    // an update keeps both markers and the next run finds them again.
    const std::size_t from = begin + std::string(kBegin).size();
    const std::string generated = dorv::pluginhost::HostFunctionsMarkdown();
    // Being set is enough, whatever the value.
    if (std::getenv("DORV_UPDATE_DOCS")) {
        document.replace(from, end - from, generated);
        std::ofstream(path) << document;
        return;
    }
    EXPECT_EQ(document.substr(from, end - from), generated)
        << "docs/scripting.md is behind the program: DORV_UPDATE_DOCS=1 build/bin/app_tests "
           "--gtest_filter='*HostFunctionsReference*' writes it again";
}

} // namespace

/*
 * Checks that number parsing, recorded calls and metafile text keep the decimal point while the
 * process locale writes a comma. A scoped guard switches the locale first; the test then drives HC
 * calls and reads back the stored attributes, the journal and the written text. Locale and LOCPATH
 * belong to the whole process, so the guard has to stay alive until the last check.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/hoops/Metafile.h"
#include "platform/hoops/Options.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace dorv::scenedb;
namespace fs = std::filesystem;

namespace {

// Switches the process to a locale whose decimal separator is a comma, compiling one into a
// private folder when none is installed; restores the previous locale on destruction.
class CommaLocale {
public:
    CommaLocale() {
        // The returned string may be overwritten by the next setlocale call, so it is copied
        // before Try runs.
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        if (Try())
            return;
        folder_ = fs::temp_directory_path() / ("hoops_locale_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::string target = (folder_ / "de_DE.UTF-8").string();
        const char* argv[] = {"localedef", "-c",    "-i",           "de_DE",
                              "-f",        "UTF-8", target.c_str(), nullptr};
        pid_t pid = 0;
        // A nonzero return means no child was started, so there is nothing to wait for. The exit
        // status is not examined, because Active() decides whether the switch worked.
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) ==
            0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        ::setenv("LOCPATH", folder_.string().c_str(), 1);
        Try();
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, saved_.c_str());
        // folder_ is set only on the compiling path, so LOCPATH is left alone when an installed
        // locale was used.
        if (!folder_.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }
    // Asks the C library instead of remembering what Try returned, so a locale that loads but uses
    // another separator does not count.
    bool Active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    static bool Try() {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name))
                return true;
        return false;
    }
    std::string saved_;
    fs::path folder_;
};

} // namespace

using LocaleTest = DatabaseTest;

TEST_F(LocaleTest, NumbersUseAPointUnderACommaLocale) {
    CommaLocale locale;
    ASSERT_TRUE(locale.Active()) << "no comma-decimal locale could be made";

    double value = 0;
    EXPECT_TRUE(ParseNumber("0.9", value));
    EXPECT_DOUBLE_EQ(value, 0.9);
    EXPECT_FALSE(ParseNumber("0,9", value));

    HC_KEY seg = HC_Open_Segment("/s");
    HC_Set_Color("faces = (transmission = (r=0.900000 g=0.25 b=1))");
    HC_Set_Text_Font("size = 10.5 px");
    HC_Set_Window(-0.5, 0.5, -1, 1);
    HC_Close_Segment();
    EXPECT_EQ(ErrorCount(), 0u);
    const Attributes& a = db().FindSegment(seg)->attributes;
    EXPECT_FLOAT_EQ(a.color.at("faces").at("transmission").rgb.g, 0.25f);
    EXPECT_EQ(a.textFont.at("size"), "10.5 px");
    // Index 3 is the fourth recorded call, after the open, the colour and the font.
    EXPECT_EQ(db().GetJournal().Lines()[3], "HC_Set_Window(-0.5, 0.5, -1, 1)");
    std::string text = WriteMetafileText(*db().FindSegment(seg));
    EXPECT_NE(text.find("window -0.5 0.5 -1 1"), std::string::npos) << text;
    EXPECT_NE(text.find("g = 0.25"), std::string::npos) << text;
}

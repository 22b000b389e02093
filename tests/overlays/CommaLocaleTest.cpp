/*
 * Renders two overlays while the C library formats decimals with a comma, and checks that numbers
 * in the HOOPS option strings still have a point. The guard class switches the process locale on
 * construction and restores it on destruction, and the test is skipped where no such locale is in
 * effect.
 */
#include "overlays/OutputViewObjectHoops.h"
#include "overlays/Picture2DViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"

#include <clocale>
#include <cstdio>
#include <string>

using Dorv::Demo::OutputViewObjectHoops;
using Dorv::Demo::Picture2DViewObjectHoops;

namespace {

// The process under a locale whose decimal separator is a comma, for the test's lifetime.
class CommaLocale {
public:
    CommaLocale() {
        // A null name only asks for the current locale. The answer is copied at once, since a
        // later setlocale may overwrite it. If none of the names below is installed, the locale
        // stays as it was, which is why the test checks Active().
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name))
                break;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    static bool Active() { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string saved_;
};

using CommaLocaleTest = dorv::test::OverlayTest;

TEST_F(CommaLocaleTest, OptionNumbersKeepAPoint) {
    CommaLocale locale;
    if (!CommaLocale::Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/install-deps.sh "
                        "generates de_DE.UTF-8)";
    char printed[32];
    // Proves that printf-style output has the comma; without it the checks below would say nothing
    // about locales.
    std::snprintf(printed, sizeof printed, "%f", 0.9);
    ASSERT_STREQ(printed, "0,900000") << "the locale is in effect";

    OutputViewObjectHoops overlay(view.get(), "Output3D");
    overlay.Render();
    const std::string file = dorv::test::WriteBmp("locale.bmp", 16, 8);
    Picture2DViewObjectHoops picture(view.get(), "Picture2D_p");
    picture.SetBitmapFile(dorv::test::Wide(file));
    picture.Render();

    EXPECT_TRUE(Journalled(
        "HC_Set_Color(\"faces = (transmission = (r=0.900000 g=0.900000 b=0.900000))\")"));
    bool sized = false;
    for (const std::string& line : Journal())
        sized = sized || line.find("\"size = (1.000000, 1.000000)\"") != std::string::npos;
    EXPECT_TRUE(sized);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace

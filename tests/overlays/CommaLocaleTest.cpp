/*
 * Checks that numbers the overlays write into scene option strings keep a decimal point while the
 * process runs under a locale with a decimal comma. The test sets the locale, renders an output
 * and a picture overlay, and reads their calls back from the journal. It is skipped where no such
 * locale is installed.
 */
#include "tests/support/CommaLocale.h"
#include "overlays/OutputViewObjectHoops.h"
#include "overlays/Picture2DViewObjectHoops.h"
#include "tests/overlays/OverlayFixture.h"

#include <cstdio>
#include <string>

using Dorv::Demo::OutputViewObjectHoops;
using Dorv::Demo::Picture2DViewObjectHoops;

namespace {

using dorv::test::CommaLocale;

using CommaLocaleTest = dorv::test::OverlayTest;

TEST_F(CommaLocaleTest, OptionNumbersKeepAPoint) {
    CommaLocale locale;
    if (!CommaLocale::Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/install-deps.sh "
                        "generates de_DE.UTF-8)";
    char number[32];
    // The control: without proof that printf writes a comma here, points in the journal would show
    // nothing.
    std::snprintf(number, sizeof number, "%f", 0.9);
    ASSERT_STREQ(number, "0,900000") << "the locale is in effect";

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
    EXPECT_TRUE(printed.empty()) << printed.front();
}

} // namespace

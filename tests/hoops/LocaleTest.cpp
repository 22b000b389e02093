/*
 * Reads and writes numbers while a locale with a decimal comma is active, and expects a point in
 * option strings, the journal and metafile text alike.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/hoops/Metafile.h"
#include "platform/hoops/Options.h"
#include "tests/support/CommaLocale.h"

using namespace dorv::scenedb;
using dorv::test::CommaLocale;

using LocaleTest = DatabaseTest;

TEST_F(LocaleTest, NumbersUseAPointUnderACommaLocale) {
    CommaLocale locale;
    // Under a locale with a decimal point the checks below would pass without proving anything.
    ASSERT_TRUE(CommaLocale::Active()) << "no comma-decimal locale could be made";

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
    EXPECT_EQ(db().GetJournal().Lines()[3], "HC_Set_Window(-0.5, 0.5, -1, 1)");
    std::string text = WriteMetafileText(*db().FindSegment(seg));
    EXPECT_NE(text.find("window -0.5 0.5 -1 1"), std::string::npos) << text;
    EXPECT_NE(text.find("g = 0.25"), std::string::npos) << text;
}

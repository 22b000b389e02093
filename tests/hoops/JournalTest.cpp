/*
 * Checks the records the database keeps of what was done to it: the journal of calls, the dump of
 * the scene and the lines of the error log. Calls made through the HC functions are written to the
 * journal as text in the order they were made. Errors go to a printer and an observer, and holds
 * delay the printer's share but not the observer's.
 */
#include "tests/hoops/DatabaseFixture.h"

#include "platform/hoops/Metafile.h"

using JournalTest = DatabaseTest;

TEST_F(JournalTest, ReproducesCallsAndStringsInOrder) {
    HC_KEY seg = HC_Open_Segment("/tmp");
    HC_Set_Color("faces = (specular=white, diffuse=wood)");
    HC_Set_Window(-0.8f, -0.55f, 0.6f, 0.8f);
    HC_POINT p{-0.97f, 0.97f, 0};
    // Output arguments are journalled as the word out, so this uninitialised point is never read
    // for the record.
    HC_POINT out;
    HC_Compute_Coordinates(".", "local window", &p, "world", &out);
    HC_KEY text = HC_Insert_Text_With_Encoding(0.5, 1, 0, "wcs", L"a \"b\"\nc");
    char status[16];
    HC_Show_Key_Status(text, status);
    HC_Close_Segment();
    // One close more than was opened. It is an error, but the journal still lists it, so a call is
    // recorded whether or not it succeeds.
    HC_Close_Segment();
    // The key is taken from the run, not written as a fixed number, since it is handed out by the
    // database.
    const std::string k = std::to_string(text);
    const std::vector<std::string> expected = {
        "HC_Open_Segment(\"/tmp\")",
        "HC_Set_Color(\"faces = (specular=white, diffuse=wood)\")",
        "HC_Set_Window(-0.8, -0.55, 0.6, 0.8)",
        "HC_Compute_Coordinates(\".\", \"local window\", (-0.97, 0.97, 0), \"world\", out)",
        "HC_Insert_Text_With_Encoding(0.5, 1, 0, \"wcs\", u\"a \\\"b\\\"\\nc\")",
        "HC_Show_Key_Status(" + k + ", out)",
        "HC_Close_Segment()",
        "HC_Close_Segment()",
    };
    auto& lines = db().GetJournal().Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected);
    EXPECT_LT(seg, 0);

    db().GetJournal().Clear();
    db().GetJournal().Enable(false);
    HC_Open_Segment("/x");
    HC_Close_Segment();
    EXPECT_TRUE(db().GetJournal().Lines().empty());
    // The journal belongs to the shared database, so recording is switched on again for the tests
    // that follow.
    db().GetJournal().Enable(true);
}

TEST_F(JournalTest, DumpShowsTreeAttributesAndKeys) {
    HC_KEY seg = HC_Open_Segment("/tmp");
    HC_Set_Visibility("no edges");
    HC_Insert_Distant_Light(0, 0, 100);
    HC_Close_Segment();
    std::string dump = dorv::scenedb::DumpScene(db());
    EXPECT_NE(dump.find("segment \"tmp\" {  # key " + std::to_string(seg)), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("visibility \"edges = off\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("light 0 0 100"), std::string::npos) << dump;
    // The include library is dumped as well, although this test put nothing in it.
    EXPECT_NE(dump.find("?include library"), std::string::npos) << dump;
}

// Error lines held while a command runs: kept instead of printed, handed to the outermost
// release; outside holds printed at once; an observer sees every line as it comes.
TEST_F(JournalTest, HeldErrorLinesAreKeptUntilTheOutermostRelease) {
    auto& errors = db().GetErrors();
    std::vector<std::string> observed;
    printed.clear();
    errors.SetObserver([&](const std::string& line) { observed.push_back(line); });
    HC_Close_Segment(); // nothing is open: an error
    ASSERT_EQ(printed.size(), 1u);
    errors.Hold();
    // Holds nest. The line reported under both must survive the inner release, which returns
    // nothing, and come out of the outer one.
    errors.Hold();
    HC_Read_Metafile("/nonexistent/file.hmf", "/tmp", "");
    EXPECT_TRUE(errors.Release().empty()); // the inner one
    EXPECT_EQ(printed.size(), 1u);
    const std::vector<std::string> held = errors.Release();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], "error in HC_Read_Metafile: cannot open '/nonexistent/file.hmf': "
                       "No such file or directory");
    // Releasing hands the held line to the caller without printing it, so the printer has still
    // seen only the first error. The observer has seen both.
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(observed.size(), 2u);
    EXPECT_TRUE(errors.Release().empty()); // not held: nothing to release
    // With no hold left, an error is printed at once again.
    HC_Close_Segment();
    EXPECT_EQ(printed.size(), 2u);
    // The observer writes to a local vector by reference and so must be removed before that vector
    // goes out of scope.
    errors.SetObserver({});
}

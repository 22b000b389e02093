#pragma once

// Tests of what the scene database holds: each starts from an empty database whose error lines
// are kept in `printed` instead of going to standard error, and fails when it leaves a segment
// open.

#include "platform/hoops/Database.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dorv::test {

template <class Base = ::testing::Test> class SceneFixture : public Base {
protected:
    void SetUp() override {
        db().Reset();
        db().GetErrors().SetPrinter([this](const std::string& line) { printed.push_back(line); });
    }
    void TearDown() override {
        // Whatever a test ran, every segment opened is closed again.
        EXPECT_TRUE(db().OpenStack().empty()) << db().OpenStack().size() << " segment(s) left open";
        db().GetErrors().SetPrinter({});
        db().Reset();
    }

    static scenedb::Database& db() { return scenedb::Database::Instance(); }
    static std::size_t ErrorCount() { return db().GetErrors().Errors().size(); }

    std::vector<std::string> printed;
};

using SceneTest = SceneFixture<>;
template <class Param> using SceneTestWithParam = SceneFixture<::testing::TestWithParam<Param>>;

} // namespace dorv::test

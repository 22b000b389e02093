/*
 * Provides the common base for the scene database tests, which share one Database instance. Reset
 * runs before and after each test so that segments and errors do not carry over.
 */
#pragma once

#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test starts from an empty database with error printing captured.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db().Reset();
        db().GetErrors().SetPrinter([this](const std::string& line) { printed.push_back(line); });
    }
    void TearDown() override {
        // The printer captures this fixture, so it must be removed before the fixture is
        // destroyed.
        db().GetErrors().SetPrinter({});
        db().Reset();
    }

    static dorv::scenedb::Database& db() { return dorv::scenedb::Database::Instance(); }
    static size_t ErrorCount() { return db().GetErrors().Errors().size(); }
    static std::string LastErrorFunction() {
        // Empty when no error has been reported, since back() on an empty list is undefined.
        auto& errors = db().GetErrors().Errors();
        return errors.empty() ? "" : errors.back().function;
    }
    static std::string Status(HC_KEY key) {
        char status[16] = {};
        HC_Show_Key_Status(key, status);
        return status;
    }

    // Error lines the printer received, in order.
    std::vector<std::string> printed;
};

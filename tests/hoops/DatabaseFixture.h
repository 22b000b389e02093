#pragma once

#include "host/hoops/HC.h"
#include "tests/support/SceneFixture.h"

#include <string>

// The scene database's own tests: the shared fixture, and what they ask of the error log and
// of keys.
class DatabaseTest : public dorv::test::SceneTest {
protected:
    static std::string LastErrorFunction() {
        auto& errors = db().GetErrors().Errors();
        return errors.empty() ? "" : errors.back().function;
    }
    static std::string Status(HC_KEY key) {
        char status[16] = {};
        HC_Show_Key_Status(key, status);
        return status;
    }
};

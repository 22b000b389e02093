// A Result as a test assertion: ASSERT_TRUE(test::Succeeded(view.Resize(10, 10))) fails with
// the error's reason.
#pragma once

#include "platform/base/Result.h"

#include <gtest/gtest.h>

namespace dorv::test {

template <typename T> testing::AssertionResult Succeeded(const Result<T>& result) {
    if (result)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << result.GetError().Reason();
}

} // namespace dorv::test

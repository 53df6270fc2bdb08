// A result checked in a test: a failure shows its message.
#pragma once

#include "platform/result.h"

#include <gtest/gtest.h>

namespace k3::test {

template <class T>
testing::AssertionResult succeeded(const Result<T>& result) {
    if (result.ok()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << result.error();
}

}  // namespace k3::test

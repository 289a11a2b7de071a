#pragma once

#include <functional>
#include <string>

#include "console/failure.h"
#include "support/text.h"

// The text of the Failure that `action` throws, or "no failure".
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

// The same text in UTF-8, or "" when `action` throws none.
inline std::string FailureText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return AsUtf8(failure.what());
    }
    return "";
}

#pragma once

#include <functional>
#include <string>

#include "console/failure.h"

// The text of the Failure that `action` throws, or "no failure".
inline std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

#pragma once
// The text of the program error a call ends with, or "" when it ends normally.
#include "core/errors.h"

#include <string>

template <typename F> std::string ErrorText(F&& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

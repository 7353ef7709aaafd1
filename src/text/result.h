// The one result type of operations that can fail with a message: a value, or one line that
// says what went wrong. `Result<>` is for operations that give nothing back but success.
#pragma once

#include <string>
#include <utility>

namespace lom {

struct Nothing {};

template <typename T = Nothing>
struct Result {
    bool ok = false;
    T value{};
    std::string error;  // one line, empty when ok

    static Result Success(T v = T{}) { return Result{true, std::move(v), {}}; }
    static Result Failure(std::string message) { return Result{false, T{}, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace lom

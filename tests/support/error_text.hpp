#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace velmora::test {

// The message of what the call throws, for comparing with the expected text; empty when it throws
// nothing. An exception of another kind reads "wrong kind: " and its message.
template <typename Error = std::runtime_error, typename Call> std::string errorOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const std::exception& error) {
        if constexpr (!std::is_same_v<Error, std::exception>) {
            if (dynamic_cast<const Error*>(&error) == nullptr) {
                return std::string("wrong kind: ") + error.what();
            }
        }
        return error.what();
    }
    return "";
}

} // namespace velmora::test

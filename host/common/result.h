#pragma once

#include <string>
#include <utility>
#include <variant>

namespace braxo {

// A failure with the fixed English text the host answers for it.
struct Error final {
    std::string message;
    bool operator==(const Error&) const = default;
};

// The value of an operation that can fail with an Error: the host's stand-in for std::expected.
template <typename T>
class [[nodiscard]] Result final {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const& { return std::get<T>(m_state); }
    [[nodiscard]] T& value() & { return std::get<T>(m_state); }
    [[nodiscard]] T&& value() && { return std::get<T>(std::move(m_state)); }
    [[nodiscard]] const Error& error() const { return std::get<Error>(m_state); }

    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, Error> m_state;
};

// Result of an operation that yields nothing but may fail.
struct Done final {
    bool operator==(const Done&) const = default;
};
using Status = Result<Done>;

inline Status ok() { return Done{}; }

}  // namespace braxo

// What a call that can fail returns: its value, or the message that tells why it failed. The
// message is the text a user or an operator reads, written by the layer that knows the cause.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace k3 {

// The failure a Result is built from: `return Failure{"..."};`.
struct Failure {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
    Result(Failure failure) : m_outcome(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    bool ok() const { return m_outcome.index() == 0; }

    // Asking a failure for its value (or a success for its error) is a programming error.
    const T& value() const& { return std::get<0>(checked(true)); }
    T& value() & { return std::get<0>(checked(true)); }
    T&& value() && { return std::get<0>(std::move(checked(true))); }
    const std::string& error() const { return std::get<1>(checked(false)).message; }
    // The value, or fallback for a failure whose message nobody reads.
    T valueOr(T fallback) const& { return ok() ? std::get<0>(m_outcome) : std::move(fallback); }

private:
    const std::variant<T, Failure>& checked(bool wantValue) const {
        if (ok() != wantValue) {
            throw std::logic_error(wantValue ? "value() of a failed result: " + std::get<1>(m_outcome).message
                                             : std::string("error() of a successful result"));
        }
        return m_outcome;
    }
    std::variant<T, Failure>& checked(bool wantValue) {
        std::as_const(*this).checked(wantValue);
        return m_outcome;
    }

    std::variant<T, Failure> m_outcome;
};

// The result of a call that gives nothing back but can fail.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) {}  // NOLINT

    bool ok() const { return !m_failed; }
    const std::string& error() const {
        if (!m_failed) {
            throw std::logic_error("error() of a successful result");
        }
        return m_failure.message;
    }

private:
    Failure m_failure;
    bool m_failed = false;
};

}  // namespace k3

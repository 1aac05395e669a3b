#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace backend::client {

// Why a call failed: the server's error code and message, or "network" (status 0) when the
// server could not be reached.
struct ClientError {
    int status = 0;
    std::string code;
    std::string message;
};

// A call's outcome: a value, or an error.
template <typename T>
class Result {
public:
    static Result Success(T value) { return Result(std::move(value), {}); }
    static Result Failure(ClientError error) { return Result(std::nullopt, std::move(error)); }

    bool Ok() const { return m_value.has_value(); }
    const T& Value() const { return *m_value; }
    const ClientError& Error() const { return m_error; }

private:
    Result(std::optional<T> value, ClientError error) : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    ClientError m_error;
};

struct Nothing {};

template <typename T>
using Callback = std::function<void(const Result<T>&)>;

} // namespace backend::client

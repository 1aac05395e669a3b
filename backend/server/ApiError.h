#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace backend {

// A request failure that becomes an error answer {"error": code, "message": message}.
class ApiError : public std::runtime_error {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), m_status(status), m_code(std::move(code)) {}

    // Adds a header to the answer (Retry-After, Content-Range).
    ApiError& WithHeader(std::string name, std::string value) {
        m_headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }

    int Status() const { return m_status; }
    const std::string& Code() const { return m_code; }
    const Headers& ExtraHeaders() const { return m_headers; }

private:
    int m_status;
    std::string m_code;
    Headers m_headers;
};

} // namespace backend

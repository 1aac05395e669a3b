#pragma once

#include <stdexcept>
#include <string>

namespace backend {

// A request failure that becomes an error answer {"error": code, "message": message}.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), m_status(status), m_code(std::move(code)) {}

    int Status() const { return m_status; }
    const std::string& Code() const { return m_code; }

private:
    int m_status;
    std::string m_code;
};

} // namespace backend

// The one failure that every capture component raises: an error code with a known meaning.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "ErrorCodes.h"

class YolError : public std::runtime_error {
public:
    explicit YolError(int32_t code, std::string detail = {})
        : std::runtime_error(yol::errorText(code)), m_code(code), m_detail(std::move(detail)) {}
    int32_t code() const { return m_code; }
    // What the code cannot say, where the failing step knew it (a file system's reason), for a
    // log line beside the message.
    const std::string& detail() const { return m_detail; }

private:
    int32_t m_code;
    std::string m_detail;
};

// The one failure that every capture component raises: an error code with a known meaning.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "ErrorCodes.h"

class YolError : public std::runtime_error {
public:
    explicit YolError(int32_t code) : std::runtime_error(yol::errorText(code)), m_code(code) {}
    int32_t code() const { return m_code; }

private:
    int32_t m_code;
};

// The one failure that every capture component raises: an error code with a known meaning.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "ErrorCodes.h"

class YolError : public std::runtime_error {
public:
    explicit YolError(int32_t code) : std::runtime_error(yol::errorText(code)), code_(code) {}
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

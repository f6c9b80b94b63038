// Aravis errors and buffer states as error codes; see GenICamErrors.h.
#include "GenICamErrors.h"

#include "ErrorCodes.h"

namespace yol::genicam {
namespace {

// Sorts Aravis failures into the err:: codes that callers act on. The error's domain picks the
// table, one for device errors and one for GenICam feature errors, and whatever the tables don't
// list becomes CameraError. Buffer states have a mapping of their own, in which damaged frames are
// kept apart from other failures.
int32_t deviceCode(int code) {
    switch (code) {
        case ARV_DEVICE_ERROR_NOT_FOUND:
            return err::CameraNotFound;
        case ARV_DEVICE_ERROR_NOT_CONTROLLER:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_ACCESS_DENIED:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_WRITE_PROTECT:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_BUSY:
            return err::CameraAccessDenied;
        case ARV_DEVICE_ERROR_FEATURE_NOT_FOUND:
        case ARV_DEVICE_ERROR_WRONG_FEATURE:
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_NOT_IMPLEMENTED:
            return err::CameraFeatureMissing;
        case ARV_DEVICE_ERROR_TIMEOUT:
            return err::CameraTimeout;
        case ARV_DEVICE_ERROR_NOT_CONNECTED:
            return err::CameraDisconnected;
        case ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_PARAMETER:
            return err::CameraValueRejected;
        default:
            return err::CameraError;
    }
}

// A read-only node counts as a missing feature, since it can't be set; a value outside the node's
// range is a rejected value.
int32_t genicamCode(int code) {
    switch (code) {
        case ARV_GC_ERROR_NODE_NOT_FOUND:
        case ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND:
        case ARV_GC_ERROR_PROPERTY_NOT_DEFINED:
        case ARV_GC_ERROR_PVALUE_NOT_DEFINED:
        case ARV_GC_ERROR_EMPTY_ENUMERATION:
        case ARV_GC_ERROR_READ_ONLY:
            return err::CameraFeatureMissing;
        case ARV_GC_ERROR_OUT_OF_RANGE:
        case ARV_GC_ERROR_INVALID_LENGTH:
            return err::CameraValueRejected;
        default:
            return err::CameraError;
    }
}

}  // namespace

int32_t codeOf(const GError* error) {
    if (!error)
        return err::Ok;
    // Error numbers are unique only within their domain, so the domain must be compared before the
    // code is read.
    if (error->domain == ARV_DEVICE_ERROR)
        return deviceCode(error->code);
    if (error->domain == ARV_GC_ERROR)
        return genicamCode(error->code);
    return err::CameraError;
}

int32_t codeOf(ArvBufferStatus status) {
    switch (status) {
        case ARV_BUFFER_STATUS_SUCCESS:
            return err::Ok;
        // These mean a frame that arrived damaged or cut short; other states, such as a cleared
        // buffer, fall to the default.
        case ARV_BUFFER_STATUS_TIMEOUT:
        case ARV_BUFFER_STATUS_MISSING_PACKETS:
        case ARV_BUFFER_STATUS_WRONG_PACKET_ID:
        case ARV_BUFFER_STATUS_SIZE_MISMATCH:
        case ARV_BUFFER_STATUS_ABORTED:
            return err::CameraIncompleteFrame;
        default:
            return err::CameraError;
    }
}

int32_t takeCode(GError*& error) {
    const int32_t code = codeOf(error);
    // Also sets the caller's pointer to null, which GLib requires before the same variable is
    // passed to another call.
    g_clear_error(&error);
    return code;
}

}  // namespace yol::genicam

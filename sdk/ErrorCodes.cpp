// Descriptions of the capture components' error codes.
#include "ErrorCodes.h"

namespace yol {
// Maps a code to a string literal, which lives as long as the program, so callers neither free nor
// copy it. The switch is over a plain integer: a code added to ErrorCodes.h without a case here
// still compiles and falls through to the general text at the end, while two constants given the
// same value would fail to compile as duplicate cases.
const char* errorText(int32_t code) {
    using namespace err;
    switch (code) {
        case Ok:
            return "no error";
        case SettingsFileMissing:
            return "the video settings file does not exist";
        // readIniFile also gives this code for a path that exists but is not a regular file, such
        // as a directory.
        case SettingsFileUnreadable:
            return "the video settings file cannot be read";
        // The limit is MaxIniFileBytes; a file of exactly that size still passes.
        case SettingsFileTooLarge:
            return "the video settings file is too large";
        case SettingsMalformedLine:
            return "the video settings file has a malformed line";
        case SettingsUnknownSection:
            return "the video settings file has an unknown section";
        case SettingsUnknownKey:
            return "the video settings file has an unknown key";
        case SettingsValueOutOfRange:
            return "a value in the video settings file is not a number in range";
        // One section here means one section name: parseIni also raises this when the key comes
        // back under a repeated header of the same name.
        case SettingsDuplicateKey:
            return "a key is given twice in one section";
        case SettingsUnknownSource:
            return "the video settings file names an unknown source";
        case SourceNotBuilt:
            return "this build has no support for the source the file asks for";
        case SettingsFileNotNamed:
            return "no video settings file was named";
        case BoardNotOpen:
            return "the board is not open";
        case ImageNotSetUp:
            return "the image was not set up for this board's settings";
        // Told apart from CameraTimeout below: here the trigger stayed away, there the camera's
        // frame did.
        case GrabTimeout:
            return "the capture's trigger did not come in time";
        case CaptureInProgress:
            return "a capture is already in progress";
        case ArgumentOutOfRange:
            return "an argument is out of range";
        case CaptureFailed:
            return "the capture failed";
        case PageIndexOutOfRange:
            return "the page index is out of range";
        case PageCountOutOfRange:
            return "the page count is out of range";
        case PageEmpty:
            return "the page holds no pixels yet";
        case FileNotNamed:
            return "no file name was given";
        case FileWriteFailed:
            return "the image file cannot be written";
        case ImageTooLarge:
            return "the image is too large to allocate";
        case CameraNotFound:
            return "the camera was not found";
        case CameraAccessDenied:
            return "access to the camera was denied";
        case CameraFeatureMissing:
            return "the camera lacks a required feature";
        case CameraTimeout:
            return "the camera delivered no frame in time";
        case CameraIncompleteFrame:
            return "the camera delivered an incomplete frame";
        case CameraError:
            return "the camera reported an error";
        case CameraDisconnected:
            return "the camera was disconnected";
        case CameraNotNamed:
            return "the video settings file names no camera for a channel";
        case CameraValueRejected:
            return "the camera does not accept a size or value it was given";
        // Reached by any number without a case above, so the caller should show the code beside
        // this text to keep such failures distinguishable.
        default:
            return "capture error";
    }
}
}  // namespace yol

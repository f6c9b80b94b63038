// The capture components' error codes. Every code a component raises is listed here and in the
// README.
#pragma once

#include <cstdint>

namespace yol::err {
inline constexpr int32_t Ok = 0;

// Reading the video settings file at Open.
inline constexpr int32_t SettingsFileMissing = 1001;
inline constexpr int32_t SettingsFileUnreadable = 1002;
inline constexpr int32_t SettingsFileTooLarge = 1003;
inline constexpr int32_t SettingsMalformedLine = 1004;
inline constexpr int32_t SettingsUnknownSection = 1005;
inline constexpr int32_t SettingsUnknownKey = 1006;
inline constexpr int32_t SettingsValueOutOfRange = 1007;
inline constexpr int32_t SettingsDuplicateKey = 1008;
inline constexpr int32_t SettingsUnknownSource = 1009;
inline constexpr int32_t SourceNotBuilt = 1010;
inline constexpr int32_t SettingsFileNotNamed = 1011;

// Board operations.
inline constexpr int32_t BoardNotOpen = 2001;
inline constexpr int32_t ImageNotSetUp = 2002;
inline constexpr int32_t GrabTimeout = 2003;
inline constexpr int32_t CaptureInProgress = 2004;
inline constexpr int32_t ArgumentOutOfRange = 2005;
inline constexpr int32_t CaptureFailed = 2006;

// Images, panes and files.
inline constexpr int32_t PageIndexOutOfRange = 3001;
inline constexpr int32_t PageCountOutOfRange = 3002;
inline constexpr int32_t PageEmpty = 3003;
inline constexpr int32_t FileNotNamed = 3004;
inline constexpr int32_t FileWriteFailed = 3005;
inline constexpr int32_t ImageTooLarge = 3006;

// Real cameras (GenICam source).
inline constexpr int32_t CameraNotFound = 4001;
inline constexpr int32_t CameraAccessDenied = 4002;
inline constexpr int32_t CameraFeatureMissing = 4003;
inline constexpr int32_t CameraTimeout = 4004;
inline constexpr int32_t CameraIncompleteFrame = 4005;
inline constexpr int32_t CameraError = 4006;
inline constexpr int32_t CameraDisconnected = 4007;
inline constexpr int32_t CameraNotNamed = 4008;
inline constexpr int32_t CameraValueRejected = 4009;
}  // namespace yol::err

namespace yol {
// A short English description, for exception texts and diagnostics; the window shows the number.
const char* errorText(int32_t code);
}  // namespace yol

// Saving the four channel pages, one save dialog and one file per channel, in channel order.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class MessageBoxes;
class QWidget;
class SaveFileDialog;
class YolFileAccess;
class YolImage;

namespace yol {

// Stops at the first failing write with one message; channels written before it stay written.
// Stops silently once `closing` says the window has begun to close, which it can do while a dialog
// is open: that dialog's answer is not written and no further dialog is shown. Before the
// message, `logFailure` gets the code and "{path}: {reason}" where the write said why.
void saveChannels(SaveFileDialog& dialog, YolFileAccess& writer, YolImage& image1, YolImage& image2,
                  MessageBoxes& messages, QWidget* parent,
                  const std::function<bool()>& closing = {},
                  const std::function<void(int32_t code, const QString& detail)>& logFailure = {});

}  // namespace yol

// Saving the four channel pages, one save dialog and one file per channel, in channel order.
#pragma once

class MessageBoxes;
class QWidget;
class SaveFileDialog;
class YolFileAccess;
class YolImage;

namespace yol {

// Stops at the first failing write with one message; channels written before it stay written.
void saveChannels(SaveFileDialog& dialog, YolFileAccess& writer, YolImage& image1, YolImage& image2,
                  MessageBoxes& messages, QWidget* parent);

}  // namespace yol

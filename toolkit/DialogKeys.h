// Keys of dialogs that have neither a default nor a cancel button.
#pragma once

class QKeyEvent;
class QWidget;

// Enter presses the focused push button and nothing else; Esc does nothing.
// Returns true when the key was one of these and has been dealt with.
bool handleDialogKey(const QWidget& dialog, QKeyEvent* event);

// Qt's file dialogs list their folder once, as it is when shown, instead of watching it. A folder
// that a recording writes into changes many times a second, and Qt's model lists the whole folder
// again at each change on the window's thread: with tens of thousands of recorded files that left
// free-run a tenth of its sets while the dialog was open.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

void stopWatchingFolders(QFileDialog& dialog);

// QFileDialog::getExistingDirectory, on an unwatched dialog.
QString askExistingFolder(QWidget* parent, const QString& caption, const QString& start);

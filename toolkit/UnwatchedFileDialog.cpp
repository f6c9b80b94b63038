// Qt's file dialogs without a watch on their folder; see UnwatchedFileDialog.h.
#include "UnwatchedFileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

void stopWatchingFolders(QFileDialog& dialog) {
    // The widget dialog's model; a desktop's own dialog has none, and lists as it does.
    if (auto* model = dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
        model->setOption(QFileSystemModel::DontWatchForChanges);
}

QString askExistingFolder(QWidget* parent, const QString& caption, const QString& start) {
    QFileDialog dialog(parent, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    stopWatchingFolders(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

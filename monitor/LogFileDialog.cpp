// The Qt dialog for a timing log's file; see LogFileDialog.h.
#include "LogFileDialog.h"

#include <QFileDialog>

#include "UnwatchedFileDialog.h"

namespace yol {

// Asks for a CSV path in a modal save dialog opened at the remembered folder; only an accepted
// choice updates that folder, so a cancel leaves the next start unchanged.
QString QtLogFileDialog::askLogFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("ログファイル"), m_folder.start());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    // Qt adds this to a name typed without a suffix: "run1" comes back as "run1.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    stopWatchingFolders(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    m_folder.rememberFileOf(chosen);
    return chosen;
}

LogFileDialog& qtLogFileDialog() {
    static QtLogFileDialog dialog;
    return dialog;
}

}  // namespace yol

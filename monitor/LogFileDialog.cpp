// The Qt dialog for a timing log's file; see LogFileDialog.h.
#include "LogFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace yol {

QString QtLogFileDialog::askLogFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("ログファイル"),
                       m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    m_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

LogFileDialog& qtLogFileDialog() {
    static QtLogFileDialog dialog;
    return dialog;
}

}  // namespace yol

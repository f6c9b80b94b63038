// The Qt dialog for a timing log's file; see LogFileDialog.h.
#include "LogFileDialog.h"

#include <QFileDialog>

namespace yol {
namespace {
class QtLogFileDialog final : public LogFileDialog {
public:
    QString askLogFile(QWidget* parent) override {
        QFileDialog dialog(parent, QStringLiteral("ログファイル"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};
}  // namespace

LogFileDialog& qtLogFileDialog() {
    static QtLogFileDialog dialog;
    return dialog;
}

}  // namespace yol

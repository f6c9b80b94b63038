// The dialog that asks where to write a timing log, behind an interface so that tests answer it.
#pragma once

#include <QString>

#include "DialogFolder.h"

class QWidget;

namespace yol {

class LogFileDialog {
public:
    virtual ~LogFileDialog() = default;
    // The chosen path, or empty when the user cancelled.
    virtual QString askLogFile(QWidget* parent) = 0;
};

// A Qt file dialog for "*.csv" files, starting where the last log went.
class QtLogFileDialog final : public LogFileDialog {
public:
    QString askLogFile(QWidget* parent) override;

private:
    DialogFolder m_folder;
};

// The one the program's monitors share, so that each starts where the last log went.
LogFileDialog& qtLogFileDialog();

}  // namespace yol

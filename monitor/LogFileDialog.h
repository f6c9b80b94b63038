// The dialog that asks where to write a timing log, behind an interface so that tests answer it.
#pragma once

#include <QString>

class QWidget;

namespace yol {

class LogFileDialog {
public:
    virtual ~LogFileDialog() = default;
    // The chosen path, or empty when the user cancelled.
    virtual QString askLogFile(QWidget* parent) = 0;
};

// A Qt file dialog for "*.csv" files, starting where the last log went, at first in the home
// folder: the working folder may be the settings folder or any other.
class QtLogFileDialog final : public LogFileDialog {
public:
    QString askLogFile(QWidget* parent) override;

private:
    QString m_lastFolder;
};

// The one the program's monitors share, so that each starts where the last log went.
LogFileDialog& qtLogFileDialog();

}  // namespace yol

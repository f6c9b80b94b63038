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

// A Qt file dialog for "*.csv" files.
LogFileDialog& qtLogFileDialog();

}  // namespace yol

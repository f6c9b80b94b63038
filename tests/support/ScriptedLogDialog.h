// A timing log's file dialog for tests: answers with the path it is given and counts its uses.
#pragma once

#include "LogFileDialog.h"

class ScriptedLogDialog final : public yol::LogFileDialog {
public:
    QString askLogFile(QWidget*) override {
        ++asked;
        return choice;
    }
    QString choice;  // empty: the user cancels
    int asked = 0;
};

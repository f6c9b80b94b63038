// The settings-file dialog for tests: each opening answers with `choice`, or, while it is empty,
// closes by its close box and keeps the earlier choice.
#pragma once

#include <functional>

#include "SettingsFileDialog.h"

class FakeSettingsDialog : public SettingsFileDialog {
public:
    // The file the next openings accept with OK; empty means the close box.
    QString choice;
    // Runs while the dialog is "open", before it answers (to look at the window meanwhile, say).
    std::function<void()> whileOpen;

    int openings() const { return m_openings; }

    void showModal(QWidget* /*parent*/) override {
        ++m_openings;
        if (whileOpen)
            whileOpen();
        if (!choice.isEmpty())
            m_path = choice;
    }
    QString strVideoConfFilePath() const override { return m_path; }

private:
    QString m_path;
    int m_openings = 0;
};

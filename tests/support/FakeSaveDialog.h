// The save-file dialog for tests: each opening answers with the next queued path, an empty one
// (or none left) meaning Cancel; the pattern and extension last given are kept for checking.
#pragma once

#include <QStringList>
#include <functional>

#include "SaveFileDialog.h"

class FakeSaveDialog : public SaveFileDialog {
public:
    // Answers of the coming openings, oldest first; each opening takes one.
    QStringList answers;
    // Runs while the dialog is "open", before it answers.
    std::function<void()> whileOpen;

    int openings() const { return m_openings; }
    QString pattern() const { return m_pattern; }
    QString defaultExtension() const { return m_extension; }

    void strPattern(const QString& strPat) override { m_pattern = strPat; }
    void strDefaultExtension(const QString& strExt) override { m_extension = strExt; }
    void showModal(QWidget* /*parent*/) override {
        ++m_openings;
        if (whileOpen)
            whileOpen();
        m_path = answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString strFilePath() const override { return m_path; }

private:
    QString m_path;
    QString m_pattern;
    QString m_extension;
    int m_openings = 0;
};

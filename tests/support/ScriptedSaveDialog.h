// The save-file dialog for tests, following a script: each showing answers with the next path of
// the list ("" = Cancel, and Cancel once the list is used up) and records what the caller gave it
// first.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "SaveFileDialog.h"

class ScriptedSaveDialog : public SaveFileDialog {
public:
    // What the caller gave between the previous showing and this one; nothing when it gave
    // nothing, so that a value set once and relied on afterwards shows up.
    struct Showing {
        std::optional<QString> pattern;
        std::optional<QString> extension;
    };

    explicit ScriptedSaveDialog(QStringList answers = {}) : m_answers(std::move(answers)) {}

    void setAnswers(const QStringList& answers) { m_answers = answers; }
    // Runs while the dialog is "open" (with the 0-based number of the showing), before it answers.
    std::function<void(int showing)> whileOpen;

    const QList<Showing>& showings() const { return m_showings; }

    void strPattern(const QString& strPat) override { m_pending.pattern = strPat; }
    void strDefaultExtension(const QString& strExt) override { m_pending.extension = strExt; }
    void showModal(QWidget* /*parent*/) override {
        const int index = int(m_showings.size());
        m_showings.append(m_pending);
        m_pending = {};
        m_path.clear();
        if (whileOpen)
            whileOpen(index);
        if (index < m_answers.size())
            m_path = m_answers.at(index);
    }
    QString strFilePath() const override { return m_path; }

private:
    QStringList m_answers;
    QList<Showing> m_showings;
    Showing m_pending;
    QString m_path;
};

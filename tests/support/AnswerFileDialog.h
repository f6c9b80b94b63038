// Answers Qt's own file dialogs in tests, as a user would once the dialog shows.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>

// Answers the next modal file dialog once it shows: `answer` gets it to read and accept.
inline void answerFileDialog(const std::function<void(QFileDialog&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerFileDialog(answer);
            return;
        }
        answer(*dialog);
    });
}

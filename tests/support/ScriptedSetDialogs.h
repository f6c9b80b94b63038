// The set-saving and recording dialogs for tests: each question takes the next answer of its list
// (none once the list is used up: the user cancels), after running the test's code "while open".
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "SetRecordingDialogs.h"

class ScriptedSetDialogs final : public SetRecordingDialogs {
public:
    std::optional<SetBaseChoice> askSetBase(QWidget*) override {
        if (whileOpen)
            whileOpen();
        if (bases.isEmpty())
            return std::nullopt;
        return bases.takeFirst();
    }
    QString askRecordingFolder(QWidget*) override {
        ++foldersAsked;
        if (whileOpen)
            whileOpen();
        return folders.isEmpty() ? QString() : folders.takeFirst();
    }

    QList<SetBaseChoice> bases;
    QStringList folders;
    int foldersAsked = 0;
    std::function<void()> whileOpen;
};

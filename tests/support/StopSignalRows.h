// The stop signals the program answers, as rows of a data-driven test: the signal, and its name
// as the program's messages give it.
#pragma once

#include <QString>
#include <QTest>
#include <csignal>

inline void addStopSignalRows() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl-C") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("terminal gone") << int(SIGHUP) << "SIGHUP";
}

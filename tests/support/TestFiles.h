// Small helpers for tests that write settings files into a temporary folder, and read what a
// program wrote to a temporary stream.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

// Writes `text` to `name` inside `dir` and returns the full path.
QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text);
// Everything written to `file` (a std::tmpfile() standing for stdout or stderr); closes it.
QByteArray readAndClose(std::FILE* file);

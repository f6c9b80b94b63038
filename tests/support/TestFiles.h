// Small helpers for tests that write settings files into a temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

// Writes `text` to `name` inside `dir` and returns the full path.
QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text);

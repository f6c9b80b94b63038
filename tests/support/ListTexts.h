// The item texts of a list or drop-down list, in order, for comparing a whole list at once.
#pragma once

#include <QStringList>

class QComboBox;
class QListWidget;

QStringList itemTexts(const QListWidget& list);
QStringList itemTexts(const QComboBox& list);

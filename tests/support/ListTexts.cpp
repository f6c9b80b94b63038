// Item texts of lists; see ListTexts.h.
#include "ListTexts.h"

#include <QComboBox>
#include <QListWidget>

// Copies the texts of a list widget or combo box, in row order, into a string list; an empty list
// gives an empty result.
QStringList itemTexts(const QListWidget& list) {
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.item(i)->text());
    return result;
}

QStringList itemTexts(const QComboBox& list) {
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.itemText(i));
    return result;
}

// List of the matching files of one folder.
#include "FileList.h"

#include <QDir>
#include <QKeyEvent>

namespace {

QStringList nameFilters(const QString& pattern) {
    QStringList filters;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString filter = part.trimmed();
        // "*.*" means every file here, also the many names on this system without a dot.
        filters.append(filter == QLatin1String("*.*") ? QStringLiteral("*") : filter);
    }
    return filters.isEmpty() ? QStringList{QStringLiteral("*")} : filters;
}

}  // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { emit fileClicked(item->text()); });
}

void FileList::setPattern(const QString& pattern) {
    // The dialogs set their pattern at each opening, while the list still names the folder of the
    // last one: listing it again would wait on a share that has stopped answering since.
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    refresh();
}

QString FileList::pattern() const {
    return m_pattern;
}

void FileList::setPath(const QString& path) {
    m_path = path;
    refresh();
}

QString FileList::path() const {
    return m_path;
}

void FileList::forgetFolder() {
    setPath(QString());
}

void FileList::listOpenedFolder(const QString& folder) {
    if (m_path != folder)
        setPath(folder);
}

QString FileList::selectedFile() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FileList::refresh() {
    clear();
    if (m_path.isEmpty()) {
        return;
    }
    // Without QDir::CaseSensitive the filters match "A.INI" as well as "a.ini".
    addItems(
        QDir(m_path).entryList(nameFilters(m_pattern), QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // Focus gives the first file the focus frame but no selection; an arrow would move past it
    // (and select nothing in a list of one), so the first arrow selects the file it is on.
    QListWidgetItem* focused = currentItem();
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focused != nullptr &&
        selectedItems().isEmpty()) {
        focused->setSelected(true);
        emit fileClicked(focused->text());
        event->accept();
        return;
    }
    // Moving the selection with the keys counts as clicking the newly selected file.
    const QListWidgetItem* before = focused;
    QListWidget::keyPressEvent(event);
    const QListWidgetItem* after = currentItem();
    if (after != nullptr && after != before && after->isSelected()) {
        emit fileClicked(after->text());
    }
}

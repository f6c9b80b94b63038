// List of folders, opened by double-click.
#include "FolderList.h"

#include "Paths.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Shows a folder as a flat list of rows that reads as a tree: the levels of its path, then its
// subfolders. Each item carries its full path and its depth; the delegate indents by the depth,
// and openItem() hands the path to setPath(). Double-click and Enter both go that way, so a folder
// is checked before the rows are replaced.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 12;

// Indents each row by its depth below the root, so the path reads as a tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves: a row at level 2 starts 24 pixels in.
        indented.rect.adjust(index.data(kLevelRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openItem);
}

QString FolderList::path() const {
    return m_path;
}

int FolderList::setPath(const QString& path) {
    // One spelling per folder, so that "/a/b/" and "/a/b" compare equal to m_path below.
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (const int error = folderListError(folder); error != 0) {
        return error;
    }
    const QStringList subfolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Runs for an unchanged folder too, which picks up subfolders added or removed since.
    fill(folder, subfolders);
    if (folder != m_path) {
        // Stored before the signal, so a slot that calls path() gets the new folder.
        m_path = folder;
        emit pathChanged(m_path);
    }
    return 0;
}

void FolderList::fill(const QString& path, const QStringList& subfolders) {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    addFolder(QStringLiteral("/"), QStringLiteral("/"), 0, open);
    QString reached = QStringLiteral("/");
    const QStringList levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < levels.size(); ++i) {
        reached = joinPath(reached, levels[i]);
        addFolder(levels[i], reached, i + 1, open);
    }
    // The last row is the current folder only until the subfolders are added.
    setCurrentRow(count() - 1);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& name : subfolders) {
        addFolder(name, joinPath(path, name), levels.size() + 1, closed);
    }
}

void FolderList::addFolder(const QString& name, const QString& path, int level, const QIcon& icon) {
    // Passing the list as parent appends the item and makes the list its owner, so clear() deletes
    // it.
    auto* item = new QListWidgetItem(icon, name, this);
    item->setData(kPathRole, path);
    item->setData(kLevelRole, level);
}

void FolderList::openItem(const QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // A successful setPath() deletes item, which must not be used afterwards.
    if (const int error = setPath(item->data(kPathRole).toString()); error != 0) {
        emit openFailed(error);
    }
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Enter opens the highlighted folder, as a double-click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openItem(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

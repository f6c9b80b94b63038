// Real message boxes: a modal QMessageBox with a single OK button.
#include "MessageBoxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

QString applicationTitle() {
    return QStringLiteral("Project1");
}

int titleBarWidth(const QString& title, const QFont& font) {
    // Window managers draw titles bold and often a size up; the icon and the minimise, maximise
    // and close buttons are each about as wide as the bar is high.
    QFont face = font;
    face.setBold(true);
    if (face.pointSizeF() > 0)
        face.setPointSizeF(face.pointSizeF() * 1.25);
    else
        face.setPixelSize(face.pixelSize() * 5 / 4);
    const QFontMetrics metrics(face);
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(title) + 4 * bar + 2 * metrics.height();
}

void QtMessageBoxes::show(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon) {
    const auto boxIcon = icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    QMessageBox box(boxIcon, shownTitle, text, QMessageBox::Ok, parent);
    // Texts quote file names and reasons; a name such as "<b>1</b>.png" is shown as it is, not as
    // markup.
    box.setTextFormat(Qt::PlainText);
    // A short text makes a box narrower than its title, which the window manager then cuts; a
    // row of nothing as wide as the title bar needs keeps the box from being narrower.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(shownTitle, box.font()), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

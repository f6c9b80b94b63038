// Message boxes for tests, recorded in order.
#include "RecordingMessageBoxes.h"

#include <QTest>

// Keeps each box in a list and then runs the test's callback, which can therefore already find the
// box there.
void RecordingMessageBoxes::show(QWidget* /*parent*/, const QString& text, const QString& title,
                                 MessageIcon icon) {
    m_boxes.append({text, title, icon});
    if (onShow) {
        onShow();
    }
}

QStringList RecordingMessageBoxes::texts() const {
    QStringList result;
    for (const RecordedBox& box : m_boxes) {
        result.append(box.text);
    }
    return result;
}

char* toString(const RecordedBox& box) {
    // Every icon but Warning prints as None.
    const char* icon = box.icon == MessageIcon::Warning ? "Warning" : "None";
    // The text is allocated here and freed by QCOMPARE.
    return QTest::toString(
        QStringLiteral("{\"%1\", \"%2\", %3}").arg(box.text, box.title, QLatin1String(icon)));
}

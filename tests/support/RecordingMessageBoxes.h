// Message boxes for tests: each box is recorded instead of shown, and returns at once.
#pragma once

#include "MessageBoxes.h"

#include <QList>
#include <QString>

#include <functional>

struct RecordedBox {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;

    bool operator==(const RecordedBox&) const = default;
};

class RecordingMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text, const QString& title,
              MessageIcon icon) override;

    // Every box so far, oldest first.
    const QList<RecordedBox>& boxes() const { return m_boxes; }
    qsizetype count() const { return m_boxes.size(); }
    // The texts alone, for comparing a whole sequence at once.
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

    // Runs while a box is "open", after it has been recorded (to let timer ticks run, say).
    std::function<void()> onShow;

private:
    QList<RecordedBox> m_boxes;
};

// Lets QCOMPARE print a box that differs.
char* toString(const RecordedBox& box);

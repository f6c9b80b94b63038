// A user's moves on the window's controls, for tests: what reaches a handler is what a person's
// drag, key or click would send.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QSlider>
#include <QTest>

// Drags the slider's thumb to `value`, as a mouse drag ends there.
inline void dragSlider(QSlider* slider, int value) {
    slider->setFocus();
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// Presses a key on the focused slider (Left/Right: a small step, PageUp/PageDown: a large one).
inline void pressOnSlider(QSlider* slider, Qt::Key key) {
    slider->setFocus();
    QTest::keyClick(slider, key);
}

// Chooses a list entry with the arrow keys, as a user does on a focused drop-down list.
inline void chooseEntry(QComboBox* list, int index) {
    list->setFocus();
    for (int i = 0; i < list->count() && list->currentIndex() < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    for (int i = 0; i < list->count() && list->currentIndex() > index; ++i)
        QTest::keyClick(list, Qt::Key_Up);
}

// Clicks the list's item of that text, or double-clicks it when `twice`.
inline void clickItem(QListWidget* list, const QString& text, bool twice = false) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
}

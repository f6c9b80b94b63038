// Answers a modal dialog from a test: the steps run once it is up, and its close box ends it if
// they did not.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

template <class Dialog, class Steps>
void whileShown(Dialog& dialog, QWidget* parent, Steps steps) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        ran = QApplication::activeModalWidget() == &dialog;
        if (ran)
            steps();
        if (dialog.isVisible())
            dialog.close();
    });
    dialog.showModal(parent);
    QVERIFY(ran);
}

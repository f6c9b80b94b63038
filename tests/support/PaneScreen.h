// What the screen holds of the panes, and how often they were painted: for suites that check a
// repaint reached the screen rather than only the pane's own image.
#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include "YolDisplayEx.h"
#include "frmMain.h"

// The screen's copy of a pane of the main window, without painting anything.
inline QImage onScreen(const frmMain& w, const YolDisplayEx* pane) {
    const QRect r(pane->mapTo(&w, QPoint()), pane->size());
    return w.screen()
        ->grabWindow(w.winId(), r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen's copy of a pane shown as a window of its own.
inline QImage onScreen(YolDisplayEx& pane) {
    return pane.screen()->grabWindow(pane.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paint events of the watched widgets and keeps the region of the last one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    explicit PaintCounter(const frmMain& w) {
        for (YolDisplayEx* pane : w.panes())
            pane->installEventFilter(this);
    }
    int count = 0;
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

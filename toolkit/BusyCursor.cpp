// The real busy cursor: Qt's override cursor.
#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

void QtBusyCursor::show() {
    // The window's thread blocks right after this, with no event loop to pass the change on; on
    // X11 Qt sends the cursor change to the display server at once, so it shows during the wait.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtBusyCursor::restore() {
    QGuiApplication::restoreOverrideCursor();
}

BusyCursor& qtBusyCursor() {
    static QtBusyCursor cursor;
    return cursor;
}

// The window's start without a display; see NoDisplayExit.h.
#include "NoDisplayExit.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace yol {
namespace {

// Never null: installing a handler returns the toolkit's own when no other was installed.
QtMessageHandler previousHandler = nullptr;

void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The toolkit's own lines before it (which display, which plugin) stay; its fatal one would
    // only advise reinstalling.
    if (type != QtFatalMsg || !message.contains(QLatin1String("platform plugin"))) {
        previousHandler(type, context, message);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray which =
        display.isEmpty() ? QByteArray("DISPLAY is not set") : "DISPLAY=" + display;
    std::fprintf(stderr,
                 "yolsample: the window cannot open: no display could be used (%s); "
                 "yolsample --record works without one\n",
                 which.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

NoDisplayExit::NoDisplayExit() {
    previousHandler = qInstallMessageHandler(whileStarting);
}

void NoDisplayExit::end() {
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(previousHandler);
}

}  // namespace yol

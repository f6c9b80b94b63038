// The naive floor of showing pages; see NaiveQt.h.
#include "NaiveQt.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <cstring>
#include <optional>

#include "frmMain.h"

namespace bench {
namespace {

// A place for a window of `size` on the screen beside `taken`, where neither covers the other (a
// covered window would cost the display server less than one in view), or none.
std::optional<QPoint> besides(const QRect& taken, QSize size) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint candidates[] = {taken.topRight() + QPoint(8, 0), taken.bottomLeft() + QPoint(0, 8),
                                 QPoint(taken.left() - size.width() - 8, taken.top()),
                                 QPoint(taken.left(), taken.top() - size.height() - 8)};
    for (const QPoint& at : candidates)
        if (screen.contains(QRect(at, size)))
            return at;
    return std::nullopt;
}

// Places `floor` where it covers nothing of `window` and `window` covers nothing of it; a window
// manager that centred `window` leaves no room around it, so `window` then goes to a corner first.
void placeBeside(QWidget& floor, QWidget& window) {
    std::optional<QPoint> at = besides(window.frameGeometry(), window.frameGeometry().size());
    if (!at) {
        window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        waitUntilShown(window);
        at = besides(window.frameGeometry(), window.frameGeometry().size());
    }
    floor.move(at.value_or(QPoint()));
}

// Qt's raster painter hands the rows of a drawing of more than about a hundred rows to its thread
// pool, whose hand-offs cost more CPU than the rows themselves. The floor is the drawing alone, on
// one thread at a time: while it paints, the pool keeps one thread.
void paintOnOneThread(QWidget& host) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    paintPending(host);
    pool->setMaxThreadCount(threads);
}

}  // namespace

PlainPane::PlainPane(QWidget* parent, const QImage& image, double zoom)
    : QWidget(parent), m_image(image), m_zoom(zoom) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlainPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
    painter.drawImage(QRectF(0, 0, m_image.width() * m_zoom, m_image.height() * m_zoom), m_image);
}

NaiveQt::NaiveQt(frmMain& window, bool timeBox) {
    const double zoom = window.YolDisplayEx1->Zoom();
    const std::array<const QImage*, 4> pages = {
        &window.YolImage1.page(0), &window.YolImage1.page(1), &window.YolImage2.page(0),
        &window.YolImage2.page(1)};
    m_host.setWindowTitle(QStringLiteral("floor"));
    m_host.resize(window.size());
    // The same style sheet as the program's controls, which paints its text box through it.
    m_host.setStyleSheet(window.centralWidget()->styleSheet());
    for (int i = 0; i < 4; ++i) {
        m_sources[i] = pages[i]->copy();
        m_images[i] = pages[i]->copy();
        m_panes[i] = new PlainPane(&m_host, m_images[i], zoom);
        m_panes[i]->setGeometry(window.panes()[i]->geometry());
        m_panes[i]->installEventFilter(&m_paints);
    }
    if (timeBox) {
        m_timeBox = new QLineEdit(&m_host);
        m_timeBox->setGeometry(window.txtGrabTime->geometry());
        m_timeBox->setAlignment(window.txtGrabTime->alignment());
        m_timeBox->setPalette(window.txtGrabTime->palette());
        m_timeBox->setFont(window.txtGrabTime->font());
        m_timeBox->setText(window.txtGrabTime->text());
        // As the program's, it has no focus: no cursor blinks in it.
        m_timeBox->setFocusPolicy(Qt::NoFocus);
    }
    placeBeside(m_host, window);
    m_host.show();
    waitUntilShown(m_host);
    m_paints.count = 0;
}

NaiveQt::~NaiveQt() = default;

void NaiveQt::frameSet() {
    for (int i = 0; i < 4; ++i) {
        std::memcpy(m_images[i].bits(), m_sources[i].constBits(),
                    size_t(m_sources[i].sizeInBytes()));
        m_panes[i]->update();
    }
    paintOnOneThread(m_host);
}

void NaiveQt::paint(const QString& time) {
    if (m_timeBox)
        m_timeBox->setText(time);
    for (PlainPane* pane : m_panes)
        pane->update();
    paintOnOneThread(m_host);
}

}  // namespace bench

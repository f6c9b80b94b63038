// Capture-to-screen benchmark; see CaptureToScreenBench.h.
#include "CaptureToScreenBench.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cstring>

#include "RigWindow.h"
#include "frmMain.h"

namespace bench {
namespace {

// The least a pane can do: one drawImage of a page that is already there.
class PlainPane final : public QWidget {
public:
    PlainPane(QWidget* parent, const QImage& image, double zoom)
        : QWidget(parent), m_image(image), m_zoom(zoom) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
        painter.drawImage(QRectF(0, 0, m_image.width() * m_zoom, m_image.height() * m_zoom),
                          m_image);
    }

private:
    const QImage& m_image;  // not a copy: the floor's copy of a page lands in the very image drawn
    double m_zoom;
};

// Four pages copied once into four images, and those drawn into four widgets placed as the panes.
class Floor {
public:
    explicit Floor(frmMain& window) {
        const double zoom = window.YolDisplayEx1->Zoom();
        const std::array<const QImage*, 4> pages = {
            &window.YolImage1.page(0), &window.YolImage1.page(1), &window.YolImage2.page(0),
            &window.YolImage2.page(1)};
        m_host.resize(window.size());
        for (int i = 0; i < 4; ++i) {
            m_sources[i] = pages[i]->copy();
            m_images[i] = pages[i]->copy();
            m_panes[i] = new PlainPane(&m_host, m_images[i], zoom);
            m_panes[i]->setGeometry(window.panes()[i]->geometry());
            m_panes[i]->installEventFilter(&m_paints);
        }
        m_host.show();
        QApplication::processEvents();
        m_paints.count = 0;
    }

    void frameSet() {
        for (int i = 0; i < 4; ++i) {
            std::memcpy(m_images[i].bits(), m_sources[i].constBits(),
                        size_t(m_sources[i].sizeInBytes()));
            m_panes[i]->update();
        }
        paintPending(m_host);
    }
    int paints() const { return m_paints.count; }

private:
    std::array<QImage, 4> m_sources;
    std::array<QImage, 4> m_images;
    QWidget m_host;
    std::array<PlainPane*, 4> m_panes{};
    PaintCounter m_paints;
};

QString caseName(const QSize size, frmMain& window, bool full) {
    const QString zoom =
        full ? QStringLiteral("Full (%1)").arg(window.YolDisplayEx1->Zoom(), 0, 'f', 3)
             : QStringLiteral("1");
    return QStringLiteral("Capture to screen, 4 x %1x%2, zoom %3")
        .arg(size.width())
        .arg(size.height())
        .arg(zoom);
}

Row measure(const QSize size, bool full, bool quick) {
    RigWindow rig(rampRig(size.width(), size.height(), 0));
    frmMain& window = rig.window();
    if (full)
        window.cmdDispFull_Click();
    else
        window.cmdDisp1_Click();
    PaintCounter ourPaints;
    for (YolDisplayEx* pane : window.panes())
        pane->installEventFilter(&ourPaints);
    Floor floor(window);

    const int frames = quick ? 3 : (size.width() > 1000 ? 60 : 300);
    const int repetitions = quick ? 1 : 9;
    const Pair t =
        timeInTurn([&] { showFrameSet(window); }, [&] { floor.frameSet(); }, frames, repetitions);

    // Every frame set must have painted all four panes, ours and the floor's, or the figures say
    // nothing.
    const int expected = 4 * (3 + frames * repetitions);
    QString name = caseName(size, window, full);
    if (ourPaints.count != expected || floor.paints() != expected)
        name += QStringLiteral(" (PANES NOT PAINTED: %1, %2 of %3)")
                    .arg(ourPaints.count)
                    .arg(floor.paints())
                    .arg(expected);
    return {name,
            QStringLiteral("%1 sets/s").arg(1000.0 / t.ours.median, 0, 'f', 1),
            QStringLiteral("%1 sets/s").arg(1000.0 / t.floor.median, 0, 'f', 1),
            QString::number(t.ours.median / t.floor.median, 'f', 2),
            QStringLiteral("<= 1.25"),
            QStringLiteral("ours %1, floor %2").arg(spreadMs(t.ours), spreadMs(t.floor))};
}

}  // namespace

std::vector<Row> captureToScreen(bool quick) {
    std::vector<Row> rows;
    for (const QSize size : {QSize(640, 480), QSize(2048, 1536)})
        for (const bool full : {false, true})
            rows.push_back(measure(size, full, quick));
    return rows;
}

}  // namespace bench

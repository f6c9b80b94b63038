// Capture-to-screen benchmark; see CaptureToScreenBench.h.
#include "CaptureToScreenBench.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstring>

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
        painter.drawImage(QRectF(0, 0, m_image.width() * m_zoom, m_image.height() * m_zoom), m_image);
    }

private:
    QImage m_image;
    double m_zoom;
};

struct Timing {
    Stats perFrameMs;
};

template <typename F>
Stats timePerFrame(F&& frame, int frames, int repetitions) {
    for (int i = 0; i < 3; ++i) frame();
    std::vector<double> samples;
    for (int r = 0; r < repetitions; ++r) {
        const double start = wallMs();
        for (int i = 0; i < frames; ++i) frame();
        samples.push_back((wallMs() - start) / frames);
    }
    return statsOf(samples);
}

Stats floorFor(frmMain& window, int frames, int repetitions) {
    const double zoom = window.YolDisplayEx1->Zoom();
    std::vector<QImage> source, copies;
    for (YolImage* image : {&window.YolImage1, &window.YolImage2})
        for (int page = 0; page < 2; ++page) {
            source.push_back(image->page(page).copy());
            copies.push_back(image->page(page).copy());
        }
    QWidget host;
    host.resize(window.size());
    std::vector<PlainPane*> panes;
    for (int i = 0; i < 4; ++i) {
        auto* pane = new PlainPane(&host, copies[i], zoom);
        pane->setGeometry(window.panes()[i]->geometry());
        panes.push_back(pane);
    }
    host.show();
    QApplication::processEvents();
    const size_t bytes = size_t(source[0].sizeInBytes());
    std::vector<uchar*> targets;
    for (QImage& copy : copies) targets.push_back(copy.bits());
    return timePerFrame(
        [&] {
            for (int i = 0; i < 4; ++i) std::memcpy(targets[i], source[i].constBits(), bytes);
            for (PlainPane* pane : panes) pane->repaint();
        },
        frames, repetitions);
}

Row measure(int width, int height, bool full, bool quick) {
    RigWindow rig(rampRig(width, height, 0));
    frmMain& window = rig.window();
    if (full)
        window.cmdDispFull_Click();
    else
        window.cmdDisp1_Click();
    const int frames = quick ? 3 : (width > 1000 ? 60 : 300);
    const int repetitions = quick ? 1 : 7;
    const Stats ours = timePerFrame(
        [&] {
            window.GrabAll(0);
            window.ShowImages();
            for (YolDisplayEx* pane : window.panes()) pane->repaint();
        },
        frames, repetitions);
    const Stats floor = floorFor(window, frames, repetitions);
    const QString what = QStringLiteral("Capture to screen, 4 x %1x%2, zoom %3")
                             .arg(width)
                             .arg(height)
                             .arg(full ? QStringLiteral("Full (%1)").arg(window.YolDisplayEx1->Zoom(), 0, 'f', 3)
                                       : QStringLiteral("1"));
    return {what,
            QStringLiteral("%1 sets/s").arg(1000.0 / ours.median, 0, 'f', 1),
            QStringLiteral("%1 sets/s").arg(1000.0 / floor.median, 0, 'f', 1),
            QString::number(ours.median / floor.median, 'f', 2),
            QStringLiteral("<= 1.25"),
            QStringLiteral("%1-%2 ms").arg(ours.min, 0, 'f', 3).arg(ours.max, 0, 'f', 3)};
}

}  // namespace

std::vector<Row> captureToScreen(bool quick) {
    std::vector<Row> rows;
    for (const QSize size : {QSize(640, 480), QSize(2048, 1536)})
        for (const bool full : {false, true}) rows.push_back(measure(size.width(), size.height(), full, quick));
    return rows;
}

}  // namespace bench

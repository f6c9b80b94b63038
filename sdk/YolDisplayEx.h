// Display pane component: draws one page at a zoom factor, with an optional A-scope overlay.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QWidget>
#include <cstdint>

class YolImage;

namespace yol {
// Screen-space trace of the A-scope: the page's middle row sampled across the displayed width,
// 0 at the pane's bottom edge and 255 at its top.
QPolygonF aScopeTrace(const QImage& page, double zoom, QSize pane);
// The pane's y of the sampled row's centre.
double aScopeRowY(const QImage& page, double zoom);
// The part of the page that a pane of size `pane` shows at `zoom`, in page pixels.
QRectF visibleSource(QSize image, double zoom, QRectF paneArea);
// The pane pixels that a drawing into `target` covers completely; the pixels along its edges
// that it covers in part get the background before the image is drawn over them.
QRect coveredPixels(const QRectF& target);
}  // namespace yol

class YolDisplayEx : public QWidget {
    Q_OBJECT
public:
    explicit YolDisplayEx(QWidget* parent = nullptr);

    double Zoom() const { return m_zoom; }
    void Zoom(double factor);
    int32_t AScope() const { return m_aScope; }
    void AScope(int32_t on);

    void Init();
    void ShowImage(YolImage& image);

    // What the pane shows now: a copy of the page as it was at the last ShowImage.
    const QImage& shownImage() const { return m_shown; }

    static QColor backgroundColor() { return QColor(64, 64, 64); }
    static QColor traceColor() { return QColor(0, 255, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPage(QPainter& painter, const QRectF& target, const QRectF& source) const;
    void drawInBands(QPainter& painter, const QRect& part) const;
    void drawAScope(QPainter& painter) const;
    void followSettingsEverywhere(const QRegion& painted);

    QImage m_shown;
    double m_zoom = 1.0;
    int32_t m_aScope = 0;
    // The settings of the last paint, to tell when a partial repaint must become a whole one.
    double m_paintedZoom = 1.0;
    int32_t m_paintedAScope = 0;
};

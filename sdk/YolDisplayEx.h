// Display pane component: draws one page at a zoom factor, with an optional A-scope overlay.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QWidget>
#include <cstdint>

#include "FrameInfo.h"
#include "PaneRaster.h"

class YolImage;

namespace yol {
// A pane shows its page from `origin`, the page point at the pane's top-left corner (the pan),
// enlarged by `zoom`: pane point p shows page point origin + p / zoom.

// The row the A-scope samples: `row`, or the page's middle row when it is negative or outside.
int aScopeRowOf(const QImage& page, int row);
// The pane's y of a level on the A-scope's scale: 0 at the pane's bottom edge, 255 at its top.
double traceY(double level, int paneHeight);
// Screen-space trace of the A-scope: the A-scope row sampled across the displayed width.
QPolygonF aScopeTrace(const QImage& page, double zoom, QSize pane, QPointF origin = {},
                      int row = -1);
// The pane's y of the sampled row's centre.
double aScopeRowY(const QImage& page, double zoom, QPointF origin = {}, int row = -1);
// The part of the page that a pane of size `pane` shows at `zoom`, in page pixels.
QRectF visibleSource(QSize image, double zoom, QRectF paneArea, QPointF origin = {});
// The pane pixels that a drawing into `target` covers completely; the pixels along its edges
// that it covers in part get the background before the image is drawn over them.
QRect coveredPixels(const QRectF& target);
// Where a pane of size `pane` draws its recording mark: a dot in its top-right corner.
QRect recordingMarkRect(QSize pane);
}  // namespace yol

class YolDisplayEx : public QWidget {
    Q_OBJECT
public:
    explicit YolDisplayEx(QWidget* parent = nullptr);

    double Zoom() const { return m_zoom; }
    void Zoom(double factor);
    int32_t AScope() const { return m_aScope; }
    void AScope(int32_t on);
    // The page point at the pane's top-left corner; the caller keeps it within the page.
    QPointF ViewOrigin() const { return m_origin; }
    void SetViewOrigin(QPointF origin);
    // The page row the A-scope samples; -1 for the middle row.
    int AScopeRow() const { return m_aScopeRow; }
    void SetAScopeRow(int row);
    // A level (0..255) drawn across the A-scope as a dashed line; -1 for none.
    int LevelLine() const { return m_levelLine; }
    void SetLevelLine(int level);

    void Init();
    void ShowImage(YolImage& image);

    // A red dot in the top-right corner, over everything else, while the pane's sets are recorded.
    bool RecordingMark() const { return m_recordingMark; }
    void SetRecordingMark(bool on);

    // What the pane shows now: a copy of the page as it was at the last ShowImage.
    const QImage& shownImage() const { return m_shown; }
    // The frame data of that page.
    const yol::FrameInfo& shownFrame() const { return m_shownFrame; }

    static QColor backgroundColor() { return QColor(64, 64, 64); }
    static QColor traceColor() { return QColor(0, 255, 0); }
    static QColor levelLineColor() { return QColor(0xFF, 0x80, 0x00); }
    static QColor recordingMarkColor() { return QColor(230, 0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsInPanePixels(const QPainter& painter) const;
    void drawInPanePixels(QPainter& painter, const QRect& area);
    void drawThroughPainter(QPainter& painter, const QRect& area) const;
    void drawPage(QPainter& painter, const QRectF& target, const QRectF& source) const;
    void drawAScope(QPainter& painter) const;
    void drawLevelLine(QPainter& painter) const;
    void drawRecordingMark(QPainter& painter) const;
    double shownPaneWidth() const;  // pane pixels from the left edge to the image's right edge
    void followSettingsEverywhere(const QRegion& painted);
    void updateForFrame(const QRect& shown);

    QImage m_shown;
    yol::FrameInfo m_shownFrame;
    yol::PaneRaster m_raster;  // the pane pixels of the last paint, its buffers kept for the next
    double m_zoom = 1.0;
    int32_t m_aScope = 0;
    QPointF m_origin;
    int m_aScopeRow = -1;
    int m_levelLine = -1;
    bool m_recordingMark = false;
    // The settings of the last paint, to tell when a partial repaint must become a whole one.
    double m_paintedZoom = 1.0;
    int32_t m_paintedAScope = 0;
    QPointF m_paintedOrigin;
    QRect m_frameArea;  // the pane pixels the last frame shown covers
};

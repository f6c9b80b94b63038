// The skew strip chart; see SkewChart.h.
#include "SkewChart.h"

#include <QPainter>
#include <algorithm>

#include "SyncMonitorModel.h"

namespace yol {

SkewChart::SkewChart(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("スキューの推移"));
    setMinimumSize(200, 80);
}

void SkewChart::show(std::vector<int64_t> skewsNs, int toleranceUs) {
    m_skews = std::move(skewsNs);
    m_toleranceUs = toleranceUs;
    update();
}

int64_t SkewChart::scaleNs() const {
    const int64_t tolerance = int64_t(m_toleranceUs) * 1000;
    int64_t top = tolerance;
    for (int64_t s : m_skews)
        top = std::max(top, s);
    // Room above the tolerance line, so that it never runs along the top edge.
    return std::max<int64_t>(1000, top + top / 4);
}

void SkewChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const int h = height();
    const int64_t scale = scaleNs();
    const auto yOf = [&](int64_t ns) { return h - 1 - int(double(ns) * (h - 1) / double(scale)); };
    const double step = double(width()) / SyncMonitorModel::ChartSets;
    const int64_t tolerance = int64_t(m_toleranceUs) * 1000;
    const int first = SyncMonitorModel::ChartSets - int(m_skews.size());
    // One bar a set, as wide as a set's share of the width: two batches of lines, one a colour.
    QVector<QLineF> within, over;
    within.reserve(qsizetype(m_skews.size()));
    for (std::size_t i = 0; i < m_skews.size(); ++i) {
        const double x = (first + int(i) + 0.5) * step;
        (m_skews[i] > tolerance ? over : within).append(QLineF(x, h, x, yOf(m_skews[i])));
    }
    const double barWidth = std::max(1.0, step);
    painter.setPen(QPen(barColor(), barWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(within);
    painter.setPen(QPen(overColor(), barWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLines(over);
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    const int ty = yOf(tolerance);
    painter.drawLine(0, ty, width() - 1, ty);
}

}  // namespace yol

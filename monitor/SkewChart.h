// A strip chart of the skew of the last sets: one bar a set, the newest at the right, the
// tolerance as a dashed line and the sets above it in red.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace yol {

class SkewChart : public QWidget {
    Q_OBJECT
public:
    explicit SkewChart(QWidget* parent = nullptr);

    void show(std::vector<int64_t> skewsNs, int toleranceUs);
    const std::vector<int64_t>& skews() const { return m_skews; }
    // The top of the scale, in ns: above the largest skew and the tolerance.
    int64_t scaleNs() const;

    static QColor barColor() { return QColor(0, 160, 0); }
    static QColor overColor() { return QColor(220, 0, 0); }

    QSize sizeHint() const override { return {600, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int64_t> m_skews;
    int m_toleranceUs = 0;
};

}  // namespace yol

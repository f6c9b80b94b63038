// The area average in fours of page columns: which requests it takes, and each form's pane rows
// against the exact average and against the portable form, bit for bit.
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "QuadReduction.h"

namespace {

// A page of `width` x `height` levels, row-major, each row `stride` bytes apart.
struct Page {
    int width, height, stride;
    std::vector<uint8_t> levels;
    uint8_t at(int x, int y) const { return levels[size_t(y) * size_t(stride) + size_t(x)]; }
};

// Levels that differ from their neighbours, or (`harsh`) a sparse pattern of 255 on 0, whose
// averages the rounding of the weights shifts the most.
Page makePage(int width, int height, int stride, bool harsh) {
    Page p{width, height, stride, std::vector<uint8_t>(size_t(stride) * size_t(height), 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.levels[size_t(y) * size_t(stride) + size_t(x)] =
                harsh ? ((x * 7 + y * 3) % 5 == 0 ? 255 : 0) : uint8_t((x * 23 + y * 37 + 5) % 256);
    return p;
}

// The exact average of the page under pane pixel (px, py), cut to the page.
double exactAverage(const Page& page, double zoom, double ox, double oy, int px, int py) {
    const double x0 = std::max(0.0, ox + px / zoom);
    const double x1 = std::min(double(page.width), ox + (px + 1) / zoom);
    const double y0 = std::max(0.0, oy + py / zoom);
    const double y1 = std::min(double(page.height), oy + (py + 1) / zoom);
    double sum = 0;
    for (int y = int(y0); y < std::ceil(y1); ++y)
        for (int x = int(x0); x < std::ceil(x1); ++x)
            sum += (std::min(x + 1.0, x1) - std::max(double(x), x0)) *
                   (std::min(y + 1.0, y1) - std::max(double(y), y0)) * page.at(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
}

// Along one axis, the end of the pane pixels from 0 on that show some of a page `length` long.
int shownEnd(double origin, double zoom, int length) {
    return int(std::ceil((length - origin) * zoom));
}

// Pane row r by `form`, as a pane's reduction calls it.
std::vector<uint32_t> paneRow(const yol::QuadForm& form, const Page& page, const yol::QuadTaps& t,
                              int r, yol::QuadWork& work) {
    std::vector<const uint8_t*> rows;
    for (int k = 0; k < t.rowCount[size_t(r)]; ++k)
        rows.push_back(page.levels.data() +
                       size_t(t.firstRow[size_t(r)] + k) * size_t(page.stride) + size_t(t.begin));
    // A guard pixel past the row: a store too wide shows there.
    std::vector<uint32_t> out(size_t(t.outputs) + 1, 0x12345678u);
    form.row(rows.data(), t.weightsOfRow(r), int(rows.size()), rows.data(), int(rows.size()), t,
             t.rowScale[size_t(r)], work, out.data());
    return out;
}

}  // namespace

class TestQuadReduction : public QObject {
    Q_OBJECT
private slots:
    void takes_data();
    void takes();
    void averages_data();
    void averages();
};

void TestQuadReduction::takes_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("origin");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("usable");
    QTest::newRow("a fit, 2048 into 257") << 257.0 / 2048 << 0.0 << 2048 << true;
    QTest::newRow("a fit, 4096 into 242") << 242.0 / 4096 << 0.0 << 4096 << true;
    // Fewer than four page columns a pane column: a four may lie under three of them.
    QTest::newRow("0.4, three pane columns over a four") << 0.4 << 0.0 << 640 << false;
    // A last pane column over a tenth of one page column and a little of the next: their weights,
    // rounded to 1/127, would take it off by more than half a level.
    QTest::newRow("a sliver over two page columns at the end") << 0.125 << 0.9 << 2050 << false;
    // More than sixteen fours a pane column.
    QTest::newRow("1/70, too many fours a pane column") << 1.0 / 70 << 0.0 << 4096 << false;
}

void TestQuadReduction::takes() {
    QFETCH(double, zoom);
    QFETCH(double, origin);
    QFETCH(int, width);
    QFETCH(bool, usable);
    yol::QuadTaps t;
    const int height = 600;
    yol::quadTaps(origin, 0, zoom, 0, shownEnd(origin, zoom, width), 0, shownEnd(0, zoom, height),
                  width, height, t);
    QCOMPARE(t.usable, usable);
    if (usable)
        QVERIFY(t.bound <= 0.45);
}

void TestQuadReduction::averages_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QSize>("pageSize");
    QTest::addColumn<int>("stride");  // 0: the width
    QTest::addColumn<int>("x0");      // the first pane column asked for
    QTest::addColumn<bool>("harsh");
    const auto& forms = yol::quadForms();
    for (int f = 0; f < int(forms.size()); ++f) {
        const char* form = forms[f].name;
        QTest::addRow("%s, a fit, 2048x1536 into 257", form)
            << f << 257.0 / 2048 << QPointF() << QSize(2048, 1536) << 0 << 0 << false;
        QTest::addRow("%s, a fit, 2048x1536 into 257, harsh levels", form)
            << f << 257.0 / 2048 << QPointF() << QSize(2048, 1536) << 0 << 0 << true;
        QTest::addRow("%s, rows 4 KiB apart, panned by a fraction", form)
            << f << 258.0 / 4096 << QPointF(1.5, 0.25) << QSize(4096, 300) << 0 << 0 << false;
        // Each pane column's 34 page columns in up to ten fours: summed in four steps.
        QTest::addRow("%s, 8192 into 242, rows apart by more than the width", form)
            << f << 242.0 / 8192 << QPointF() << QSize(8192, 200) << 8192 + 64 << 0 << true;
        // 247 = 6 x 41 + 1: the last pane column is page column 246 alone, which lies in the four
        // from 244 on, of the pane column before.
        QTest::addRow("%s, a last pane column inside the four before", form)
            << f << 1.0 / 6 << QPointF() << QSize(247, 61) << 0 << 0 << true;
        QTest::addRow("%s, from the middle of the pane, a tail of fewer than 64", form)
            << f << 0.13 << QPointF(3.25, 0) << QSize(1000, 130) << 1003 << 37 << false;
    }
}

void TestQuadReduction::averages() {
    QFETCH(int, form);
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    QFETCH(QSize, pageSize);
    QFETCH(int, stride);
    QFETCH(int, x0);
    QFETCH(bool, harsh);
    const Page page = makePage(pageSize.width(), pageSize.height(),
                               stride > 0 ? stride : pageSize.width(), harsh);
    const int x1 = shownEnd(origin.x(), zoom, page.width);
    const int y1 = shownEnd(origin.y(), zoom, page.height);
    yol::QuadTaps t;
    yol::quadTaps(origin.x(), origin.y(), zoom, x0, x1, 0, y1, page.width, page.height, t);
    QVERIFY(t.usable);
    const yol::QuadForm& portable = yol::quadForms().back();
    yol::QuadWork work, reference;
    for (int r = 0; r < y1; ++r) {
        const std::vector<uint32_t> got = paneRow(yol::quadForms()[size_t(form)], page, t, r, work);
        QCOMPARE(got, paneRow(portable, page, t, r, reference));
        QCOMPARE(got.back(), 0x12345678u);
        for (int j = 0; j < t.outputs; ++j) {
            const double exact = exactAverage(page, zoom, origin.x(), origin.y(), x0 + j, r);
            const uint32_t level = got[size_t(j)] & 0xFF;
            if (got[size_t(j)] != (0xFF000000u | level * 0x010101u) || std::abs(level - exact) > 1)
                QFAIL(qPrintable(QStringLiteral("pane pixel (%1, %2) is %3, not about %4")
                                     .arg(x0 + j)
                                     .arg(r)
                                     .arg(got[size_t(j)], 8, 16)
                                     .arg(exact)));
        }
    }
}

QTEST_APPLESS_MAIN(TestQuadReduction)
#include "tst_quadreduction.moc"

// The panes' pixel kernels: grey conversion in both forms, binarized rows, the area taps and the
// two passes of the area average.
#include <QTest>
#include <cmath>
#include <numeric>
#include <vector>

#include "PixelKernels.h"

namespace {

uint32_t grey(int v) {
    // The multiplication repeats the level in red, green and blue, and the top byte makes the
    // pixel opaque: 0x4B becomes 0xFF4B4B4B. The level must lie in 0 to 255, or it spills into the
    // next colour.
    return 0xFF000000u | uint32_t(v) * 0x010101u;
}

// Levels that differ from each neighbour, over every value a byte holds.
std::vector<uint8_t> varied(int n) {
    std::vector<uint8_t> v(size_t(std::max(n, 0)));
    // 73 is odd, so 256 consecutive entries hold each byte value once. The levels begin 11, 84,
    // 157.
    for (int i = 0; i < n; ++i)
        v[i] = uint8_t((i * 73 + 11) % 256);
    return v;
}

// Each instruction set's forms that this processor runs, the portable one among them.
const std::vector<yol::KernelForms>& forms() {
    return yol::kernelForms();
}

void addFormColumn() {
    QTest::addColumn<int>("form");
}

// One weighted level as the vertical pass keeps it: 7 bits of fraction, cut.
int weighted(int level, int weight) {
    // Mirrors the kernel's integer arithmetic, including the cut. Level 201 at weight 12000 gives
    // 9421.875, kept as 9421. The largest product, 255 * 256 * 32767 = 2139029760, still fits a
    // 32-bit int.
    return (level * 256 * weight) >> 16;
}

// The share of source pixel s in [b0, b1).
double overlap(int s, double b0, double b1) {
    // Without overlap the difference turns negative, and the outer max makes it 0.
    return std::max(0.0, std::min(s + 1.0, b1) - std::max(double(s), b0));
}

}  // namespace

class TestPixelKernels : public QObject {
    Q_OBJECT
private slots:
    void greyToRgb32_data();
    void greyToRgb32();
    void greyToRgb32Mapped();
    void monoToGrey_data();
    void monoToGrey();
    void weightRows_data();
    void weightRows();
    void areaTaps_data();
    void areaTaps();
    void reduceRowAverages_data();
    void reduceRowAverages();
};

void TestPixelKernels::greyToRgb32_data() {
    addFormColumn();
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("offset");
    for (int f = 0; f < int(forms().size()); ++f) {
        const char* form = forms()[f].name;
        QTest::addRow("%s, none", form) << f << 0 << 0;
        QTest::addRow("%s, fewer than a block", form) << f << 7 << 0;
        QTest::addRow("%s, one block", form) << f << 16 << 0;
        QTest::addRow("%s, blocks and a tail, unaligned", form) << f << 258 << 3;
        QTest::addRow("%s, every level", form) << f << 256 << 1;
    }
}

void TestPixelKernels::greyToRgb32() {
    QFETCH(int, form);
    QFETCH(int, n);
    QFETCH(int, offset);
    const std::vector<uint8_t> src = varied(n + offset);
    // One guard pixel past the end: a block written too far shows there.
    std::vector<uint32_t> dst(size_t(n + offset + 1), 0x12345678u);
    forms()[form].greyToRgb32(src.data() + offset, dst.data() + offset, n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(dst[offset + i], grey(src[offset + i]));
    QCOMPARE(dst[offset + n], 0x12345678u);
}

void TestPixelKernels::greyToRgb32Mapped() {
    const std::vector<uint8_t> src = varied(5);
    // Entry i names the source pixel shown by output i. Repeated entries enlarge, and source pixel
    // 3 is skipped, so the kernel may not assume steps of 0 or 1.
    const std::vector<int> map = {0, 0, 1, 1, 1, 2, 4, 4};
    std::vector<uint32_t> dst(map.size());
    yol::greyToRgb32Mapped(src.data(), map.data(), dst.data(), int(map.size()));
    for (size_t i = 0; i < map.size(); ++i)
        QCOMPARE(dst[i], grey(src[map[i]]));
}

void TestPixelKernels::monoToGrey_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("n");
    QTest::newRow("whole bytes") << 0 << 24;
    QTest::newRow("inside one byte") << 2 << 5;
    // Pixels 5 to 34 begin in byte 0 and end in byte 4, so a partial byte, whole bytes and a
    // partial byte follow each other.
    QTest::newRow("across bytes, from mid-byte") << 5 << 30;
    QTest::newRow("to a mid-byte end") << 8 << 13;
    QTest::newRow("none") << 3 << 0;
}

void TestPixelKernels::monoToGrey() {
    QFETCH(int, first);
    QFETCH(int, n);
    const std::vector<uint8_t> bits = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x7E};
    // 77 is neither 0 nor 255, so a pixel left unwritten fails as well as one written past the
    // end.
    std::vector<uint8_t> dst(size_t(n + 1), 77);
    yol::monoToGrey(bits.data(), first, dst.data(), n);
    for (int i = 0; i < n; ++i) {
        const int x = first + i;
        // The leftmost pixel is the highest bit. Pixel 5 of 0xA5 is found by shifting right by 2,
        // giving 0x29, whose lowest bit is set, so the level is 255.
        const bool set = (bits[x / 8] >> (7 - x % 8)) & 1;
        QCOMPARE(int(dst[i]), set ? 255 : 0);
    }
    QCOMPARE(int(dst[n]), 77);
}

void TestPixelKernels::weightRows_data() {
    addFormColumn();
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("stride");  // between the rows in memory
    for (int f = 0; f < int(forms().size()); ++f) {
        const char* form = forms()[f].name;
        QTest::addRow("%s, a tail only", form) << f << 0 << 9 << 9;
        QTest::addRow("%s, blocks and a tail", form) << f << 0 << 2048 + 5 << 2048 + 64;
        QTest::addRow("%s, from an odd pixel on", form) << f << 7 << 7 + 64 + 32 + 16 + 3 << 200;
        QTest::addRow("%s, rows 4 KiB apart", form) << f << 0 << 4096 << 4096;
    }
}

void TestPixelKernels::weightRows() {
    QFETCH(int, form);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, stride);
    const auto kernel = forms()[form].weightRows;
    // Three rows of one page whose weights add up to WeightOne, the most one sum may take.
    std::vector<uint8_t> page(size_t(3 * stride));
    uint8_t* a = page.data();
    uint8_t* white = a + stride;
    uint8_t* c = white + stride;
    const std::vector<uint8_t> levels = varied(to);
    for (int i = 0; i < to; ++i) {
        a[i] = levels[i];
        white[i] = 255;
        c[i] = uint8_t(255 - a[i]);
    }
    // One guard element on each side of the pixels asked for.
    std::vector<uint16_t> acc(size_t(to + 1), 0xBEEF);
    // The flat row first: a varied one between two others shows a row of sums put back out of
    // order where the sums are taken up again, even by a swap that undoes itself.
    const uint8_t* rows[] = {white, a, c};
    const int16_t weights[] = {768, 12000, 19999};
    kernel(rows, weights, 3, acc.data(), from, to);
    for (int i = from; i < to; ++i)
        QCOMPARE(int(acc[i]), weighted(a[i], 12000) + weighted(255, 768) + weighted(c[i], 19999));
    if (from > 0)
        QCOMPARE(int(acc[from - 1]), 0xBEEF);
    QCOMPARE(int(acc[to]), 0xBEEF);
    // One row at the whole weight: the level in 7 bits of fraction, all but the cut.
    const int16_t whole = yol::WeightOne;
    kernel(rows, &whole, 1, acc.data(), from, to);
    for (int i = from; i < to; ++i)
        QCOMPARE(int(acc[i]), 255 * 128 - 1);
    // No rows: nothing.
    kernel(rows, weights, 0, acc.data(), from, to);
    for (int i = from; i < to; ++i)
        QCOMPARE(int(acc[i]), 0);
}

void TestPixelKernels::areaTaps_data() {
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("p0");
    QTest::addColumn<int>("p1");
    QTest::newRow("half") << 0.0 << 0.5 << 40 << 0 << 20;
    QTest::newRow("three quarters") << 0.0 << 0.75 << 40 << 0 << 30;
    QTest::newRow("a fit, 2048 into 258") << 0.0 << 258.0 / 2048 << 2048 << 0 << 258;
    // Output pixel 11 keeps only 36.67 to 37 of the page, so source pixel 36 has to carry the
    // whole weight.
    QTest::newRow("0.3, last pixel cut by the page") << 0.0 << 0.3 << 37 << 0 << 12;
    // Output pixel 2 covers 8.25 to 10.75, so source pixels 8, 9 and 10 have shares of 0.3, 0.4
    // and 0.3.
    QTest::newRow("panned by a fraction") << 3.25 << 0.4 << 100 << 2 << 30;
    QTest::newRow("a hundred pixels an output") << 0.0 << 20.0 / 2048 << 2048 << 0 << 20;
    QTest::newRow("a page shorter than a block of taps") << 0.0 << 0.4 << 5 << 0 << 2;
}

void TestPixelKernels::areaTaps() {
    QFETCH(double, origin);
    QFETCH(double, zoom);
    QFETCH(int, length);
    QFETCH(int, p0);
    QFETCH(int, p1);
    yol::AreaTaps taps;
    yol::areaTaps(origin, zoom, p0, p1, length, taps);
    QCOMPARE(taps.size(), p1 - p0);
    // Weights lie in one flat array with the same width for each output, a multiple of the block.
    // Output i starts at i * width, and unused places are filled with zero weights.
    QCOMPARE(taps.width % yol::TapBlock, 0);
    QCOMPARE(taps.weights.size(), size_t(taps.size()) * size_t(taps.width));
    // Starting from the opposite extremes lets the loop narrow down the source range that really
    // carries weight, compared with taps.begin and taps.end at the end.
    int begin = length, end = 0;
    for (int i = 0; i < taps.size(); ++i) {
        const int p = p0 + i;
        const double b0 = std::max(0.0, origin + p / zoom);
        const double b1 = std::min(double(length), origin + (p + 1) / zoom);
        const QString at = QStringLiteral("output pixel %1").arg(p);
        const int16_t* w = taps.weights.data() + size_t(i) * size_t(taps.width);
        // The sum must be exact, not just close, since a missing step would darken flat areas.
        QCOMPARE(std::accumulate(w, w + taps.width, 0), yol::WeightOne);
        // Each source pixel weighs its share of the output pixel's stretch, to a weight's step;
        // the taps beyond its stretch, on the page or beyond it, weigh nothing.
        for (int k = 0; k < taps.width; ++k) {
            const int s = taps.first[i] + k;
            // Taps can run past the page because the width is rounded up to a block. They have no
            // share.
            const double share = s < length ? overlap(s, b0, b1) / (b1 - b0) : 0;
            QVERIFY2(share > 0 || w[k] == 0, qPrintable(at + QStringLiteral(", tap %1").arg(k)));
            // Rounding to whole weights and bringing the sum to WeightOne may move a weight by one
            // step at most.
            QVERIFY2(std::abs(w[k] - share * yol::WeightOne) <= 1.0,
                     qPrintable(at + QStringLiteral(", tap %1: %2").arg(k).arg(w[k])));
            if (w[k] > 0) {
                begin = std::min(begin, s);
                end = std::max(end, s + 1);
            }
        }
        // No source pixel under it is left out.
        for (int s = int(std::floor(b0)); s < int(std::ceil(b1)); ++s)
            QVERIFY2(s >= taps.first[i] && s < taps.first[i] + taps.width,
                     qPrintable(at + QStringLiteral(" leaves out source pixel %1").arg(s)));
    }
    QCOMPARE(taps.begin, begin);
    QCOMPARE(taps.end, end);
}

void TestPixelKernels::reduceRowAverages_data() {
    addFormColumn();
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("length");
    for (int f = 0; f < int(forms().size()); ++f) {
        const char* form = forms()[f].name;
        QTest::addRow("%s, half", form) << f << 0.5 << 64;
        QTest::addRow("%s, a fit, 640 into 258", form) << f << 258.0 / 640 << 640;
        QTest::addRow("%s, a fit, 2048 into 258", form) << f << 258.0 / 2048 << 2048;
        QTest::addRow("%s, an eighth, outputs in eights and a tail", form)
            << f << 0.125 << 8 * 8 * 5 + 24;
        QTest::addRow("%s, 20 taps an output", form) << f << 0.05 << 400;
        QTest::addRow("%s, 30 taps an output, and a tail", form) << f << 1.0 / 30 << 30 * 11;
    }
}

void TestPixelKernels::reduceRowAverages() {
    QFETCH(int, form);
    QFETCH(double, zoom);
    QFETCH(int, length);
    const auto kernel = forms()[form].reduceRow;
    yol::AreaTaps taps;
    const int outputs = int(std::ceil(length * zoom));
    yol::areaTaps(0, zoom, 0, outputs, length, taps);
    const std::vector<uint8_t> src = varied(length);
    // Taps beyond the row read whatever lies there: it must not count.
    std::vector<uint16_t> acc(size_t(length + taps.width), 0x7FFF);
    // One row at the whole weight: the horizontal pass alone, against the exact average.
    const int16_t whole = yol::WeightOne;
    const uint8_t* row = src.data();
    yol::weightRows(&row, &whole, 1, acc.data(), 0, length);
    std::vector<uint32_t> dst(static_cast<size_t>(outputs));
    kernel(acc.data(), 0, taps, dst.data());
    for (int p = 0; p < outputs; ++p) {
        const double b0 = p / zoom, b1 = std::min(double(length), (p + 1) / zoom);
        double sum = 0;
        for (int s = int(b0); s < std::ceil(b1); ++s)
            sum += overlap(s, b0, b1) * src[s];
        const double exact = sum / (b1 - b0);
        const int got = int(dst[p] & 0xFF);
        QVERIFY2(dst[p] == grey(got), qPrintable(QString::number(p)));
        QVERIFY2(std::abs(got - exact) < 0.6,
                 qPrintable(QStringLiteral("output %1: %2, not %3").arg(p).arg(got).arg(exact)));
    }
    // A flat row stays exactly flat, black and white included.
    for (const int level : {0, 1, 201, 255}) {
        const std::vector<uint8_t> flat(static_cast<size_t>(length), uint8_t(level));
        const uint8_t* flatRow = flat.data();
        yol::weightRows(&flatRow, &whole, 1, acc.data(), 0, length);
        kernel(acc.data(), 0, taps, dst.data());
        for (int p = 0; p < outputs; ++p)
            QCOMPARE(dst[p], grey(level));
    }
}

QTEST_MAIN(TestPixelKernels)
#include "tst_pixelkernels.moc"

// The panes' pixel kernels: grey conversion in both forms, binarized rows, the area taps and the
// two passes of the area average.
#include <QTest>
#include <cmath>
#include <numeric>
#include <vector>

#include "PixelKernels.h"

namespace {

uint32_t grey(int v) {
    return 0xFF000000u | uint32_t(v) * 0x010101u;
}

// Levels that differ from each neighbour, over every value a byte holds.
std::vector<uint8_t> varied(int n) {
    std::vector<uint8_t> v(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        v[i] = uint8_t((i * 73 + 11) % 256);
    return v;
}

using GreyKernel = void (*)(const uint8_t*, uint32_t*, int);
using WeightKernel = void (*)(const uint8_t*, uint32_t, uint16_t*, int, bool);

// One weighted level as the vertical pass keeps it: 8.8 fixed point, cut.
int weighted(int level, uint32_t weight) {
    return int((uint32_t(level) * 256u * std::min(weight, 0xFFFFu)) >> 16);
}

// The share of source pixel s in [b0, b1).
double overlap(int s, double b0, double b1) {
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
    void weightRow_data();
    void weightRow();
    void areaTaps_data();
    void areaTaps();
    void reduceRowAverages_data();
    void reduceRowAverages();
};

void TestPixelKernels::greyToRgb32_data() {
    QTest::addColumn<bool>("vector");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("offset");
    for (const bool vector : {true, false}) {
        const char* form = vector ? "vector" : "scalar";
        QTest::addRow("%s, none", form) << vector << 0 << 0;
        QTest::addRow("%s, fewer than a block", form) << vector << 7 << 0;
        QTest::addRow("%s, one block", form) << vector << 16 << 0;
        QTest::addRow("%s, blocks and a tail, unaligned", form) << vector << 258 << 3;
        QTest::addRow("%s, every level", form) << vector << 256 << 1;
    }
}

void TestPixelKernels::greyToRgb32() {
    QFETCH(bool, vector);
    QFETCH(int, n);
    QFETCH(int, offset);
    const std::vector<uint8_t> src = varied(n + offset);
    // One guard pixel past the end: a block written too far shows there.
    std::vector<uint32_t> dst(size_t(n + offset + 1), 0x12345678u);
    const GreyKernel kernel = vector ? yol::greyToRgb32 : yol::scalar::greyToRgb32;
    kernel(src.data() + offset, dst.data() + offset, n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(dst[offset + i], grey(src[offset + i]));
    QCOMPARE(dst[offset + n], 0x12345678u);
}

void TestPixelKernels::greyToRgb32Mapped() {
    const std::vector<uint8_t> src = varied(5);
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
    QTest::newRow("across bytes, from mid-byte") << 5 << 30;
    QTest::newRow("to a mid-byte end") << 8 << 13;
    QTest::newRow("none") << 3 << 0;
}

void TestPixelKernels::monoToGrey() {
    QFETCH(int, first);
    QFETCH(int, n);
    const std::vector<uint8_t> bits = {0xA5, 0x3C, 0xFF, 0x00, 0x81, 0x7E};
    std::vector<uint8_t> dst(size_t(n + 1), 77);
    yol::monoToGrey(bits.data(), first, dst.data(), n);
    for (int i = 0; i < n; ++i) {
        const int x = first + i;
        const bool set = (bits[x / 8] >> (7 - x % 8)) & 1;
        QCOMPARE(int(dst[i]), set ? 255 : 0);
    }
    QCOMPARE(int(dst[n]), 77);
}

void TestPixelKernels::weightRow_data() {
    QTest::addColumn<bool>("vector");
    QTest::addColumn<int>("n");
    for (const bool vector : {true, false}) {
        const char* form = vector ? "vector" : "scalar";
        QTest::addRow("%s, a tail only", form) << vector << 9;
        QTest::addRow("%s, blocks and a tail", form) << vector << 2048 + 5;
    }
}

void TestPixelKernels::weightRow() {
    QFETCH(bool, vector);
    QFETCH(int, n);
    const WeightKernel kernel = vector ? yol::weightRow : yol::scalar::weightRow;
    // Three rows whose weights add up to WeightOne, the most one sum may take.
    const std::vector<uint8_t> a = varied(n), white(size_t(n), 255);
    std::vector<uint8_t> c(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        c[i] = uint8_t(255 - a[i]);
    std::vector<uint16_t> acc(size_t(n), 0xBEEF);
    kernel(a.data(), 25000, acc.data(), n, true);
    kernel(white.data(), 1536, acc.data(), n, false);
    kernel(c.data(), 39000, acc.data(), n, false);
    for (int i = 0; i < n; ++i)
        QCOMPARE(int(acc[i]), weighted(a[i], 25000) + weighted(255, 1536) + weighted(c[i], 39000));
    // One row at the whole weight: the level, all but a 256th.
    kernel(white.data(), yol::WeightOne, acc.data(), n, true);
    for (int i = 0; i < n; ++i)
        QCOMPARE(int(acc[i]), 255 * 256 - 1);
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
    QTest::newRow("0.3, last pixel cut by the page") << 0.0 << 0.3 << 37 << 0 << 12;
    QTest::newRow("panned by a fraction") << 3.25 << 0.4 << 100 << 2 << 30;
    QTest::newRow("a hundred pixels an output") << 0.0 << 20.0 / 2048 << 2048 << 0 << 20;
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
    for (int i = 0; i < taps.size(); ++i) {
        const int p = p0 + i;
        const double b0 = std::max(0.0, origin + p / zoom);
        const double b1 = std::min(double(length), origin + (p + 1) / zoom);
        const QString at = QStringLiteral("output pixel %1").arg(p);
        QVERIFY2(taps.count[i] >= 1, qPrintable(at));
        QVERIFY2(taps.first[i] >= 0 && taps.first[i] + taps.count[i] <= length, qPrintable(at));
        const uint32_t* w = taps.weights.data() + taps.start[i];
        QCOMPARE(std::accumulate(w, w + taps.count[i], 0u), yol::WeightOne);
        // Each source pixel weighs its share of the output pixel's stretch, to a weight's step.
        for (int k = 0; k < taps.count[i]; ++k) {
            const double share = overlap(taps.first[i] + k, b0, b1) / (b1 - b0);
            QVERIFY2(std::abs(w[k] - share * yol::WeightOne) <= 1.0,
                     qPrintable(at + QStringLiteral(", tap %1: %2").arg(k).arg(w[k])));
        }
        // No source pixel under it is left out, save slivers too thin for a weight.
        for (int s = int(std::floor(b0)); s < int(std::ceil(b1)); ++s)
            if (s < taps.first[i] || s >= taps.first[i] + taps.count[i])
                QVERIFY2(overlap(s, b0, b1) / (b1 - b0) * yol::WeightOne < 1,
                         qPrintable(at + QStringLiteral(" leaves out source pixel %1").arg(s)));
    }
}

void TestPixelKernels::reduceRowAverages_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("length");
    QTest::newRow("half") << 0.5 << 64;
    QTest::newRow("a fit, 640 into 258") << 258.0 / 640 << 640;
    QTest::newRow("a fit, 2048 into 258") << 258.0 / 2048 << 2048;
}

void TestPixelKernels::reduceRowAverages() {
    QFETCH(double, zoom);
    QFETCH(int, length);
    yol::AreaTaps taps;
    const int outputs = int(length * zoom);
    yol::areaTaps(0, zoom, 0, outputs, length, taps);
    const std::vector<uint8_t> src = varied(length);
    std::vector<uint16_t> acc(static_cast<size_t>(length));
    // One row at the full weight: the horizontal pass alone, against the exact average.
    yol::weightRow(src.data(), yol::WeightOne, acc.data(), length, true);
    std::vector<uint32_t> dst(static_cast<size_t>(outputs));
    yol::reduceRow(acc.data(), 0, taps, dst.data());
    for (int p = 0; p < outputs; ++p) {
        const double b0 = p / zoom, b1 = std::min(double(length), (p + 1) / zoom);
        double sum = 0;
        for (int s = int(b0); s < std::ceil(b1); ++s)
            sum += overlap(s, b0, b1) * src[s];
        const double exact = sum / (b1 - b0);
        const int got = int(dst[p] & 0xFF);
        QVERIFY2(dst[p] == grey(got), qPrintable(QString::number(p)));
        QVERIFY2(std::abs(got - exact) <= 1.0,
                 qPrintable(QStringLiteral("output %1: %2, not %3").arg(p).arg(got).arg(exact)));
    }
    // A flat row stays exactly flat.
    const std::vector<uint8_t> flat(size_t(length), 201);
    yol::weightRow(flat.data(), yol::WeightOne, acc.data(), length, true);
    yol::reduceRow(acc.data(), 0, taps, dst.data());
    for (int p = 0; p < outputs; ++p)
        QCOMPARE(dst[p], grey(201));
}

QTEST_MAIN(TestPixelKernels)
#include "tst_pixelkernels.moc"

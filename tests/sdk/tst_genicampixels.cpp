// The monochrome pixel formats a camera may deliver, and the top 8 bits of each that the pages
// hold: rows of hand-made bytes for each format, odd widths included.
#ifdef YOL_HAVE_ARAVIS
#include "genicam/GenICamPixels.h"  // GLib before Qt, whose `signals` keyword its headers would meet
#endif

#include <QTest>
#include <vector>

#ifdef YOL_HAVE_ARAVIS

using Bytes = std::vector<uint8_t>;
Q_DECLARE_METATYPE(Bytes)

class TestGenICamPixels : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void topEightBits_data();
    void topEightBits();
    void packedPixelsRunOnAcrossRows_data();
    void packedPixelsRunOnAcrossRows();
};

void TestGenICamPixels::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("format");
    QTest::newRow("Mono8") << "Mono8" << uint(ARV_PIXEL_FORMAT_MONO_8);
    QTest::newRow("Mono10") << "Mono10" << uint(ARV_PIXEL_FORMAT_MONO_10);
    QTest::newRow("Mono12") << "Mono12" << uint(ARV_PIXEL_FORMAT_MONO_12);
    QTest::newRow("Mono16") << "Mono16" << uint(ARV_PIXEL_FORMAT_MONO_16);
    QTest::newRow("Mono10Packed") << "Mono10Packed" << uint(ARV_PIXEL_FORMAT_MONO_10_PACKED);
    QTest::newRow("Mono12Packed") << "Mono12Packed" << uint(ARV_PIXEL_FORMAT_MONO_12_PACKED);
    QTest::newRow("colour") << "RGB8" << 0u;
    QTest::newRow("case matters") << "mono8" << 0u;
    QTest::newRow("empty") << "" << 0u;
}

void TestGenICamPixels::names() {
    QFETCH(QString, name);
    QFETCH(uint, format);
    QCOMPARE(uint(yol::genicam::pixelFormatNamed(name.toStdString())), format);
}

void TestGenICamPixels::topEightBits_data() {
    QTest::addColumn<uint>("format");
    QTest::addColumn<Bytes>("row");
    QTest::addColumn<Bytes>("top");
    QTest::newRow("Mono8 as it is")
        << uint(ARV_PIXEL_FORMAT_MONO_8) << Bytes{0, 1, 128, 255} << Bytes{0, 1, 128, 255};
    // 16-bit little-endian words: 0x3ff, 0x200, 0x003, 0x004 (10 bits).
    QTest::newRow("Mono10") << uint(ARV_PIXEL_FORMAT_MONO_10)
                            << Bytes{0xff, 0x03, 0x00, 0x02, 0x03, 0x00, 0x04, 0x00}
                            << Bytes{0xff, 0x80, 0x00, 0x01};
    // 0xfff, 0x800, 0x00f, 0x010 (12 bits).
    QTest::newRow("Mono12") << uint(ARV_PIXEL_FORMAT_MONO_12)
                            << Bytes{0xff, 0x0f, 0x00, 0x08, 0x0f, 0x00, 0x10, 0x00}
                            << Bytes{0xff, 0x80, 0x00, 0x01};
    // 0xffff, 0x8000, 0x00ff, 0x0100: the high byte, never the low one.
    QTest::newRow("Mono16") << uint(ARV_PIXEL_FORMAT_MONO_16)
                            << Bytes{0xff, 0xff, 0x00, 0x80, 0xff, 0x00, 0x00, 0x01}
                            << Bytes{0xff, 0x80, 0x00, 0x01};
    // Two pixels in three bytes: the outer bytes hold each pixel's top 8 bits, the middle one
    // the low bits of both. Pixels 0x3ff and 0x004, then 0x200 alone (an odd width).
    QTest::newRow("Mono10Packed, odd width")
        << uint(ARV_PIXEL_FORMAT_MONO_10_PACKED) << Bytes{0xff, 0x03, 0x01, 0x80, 0x00, 0x00}
        << Bytes{0xff, 0x01, 0x80};
    // Pixels 0xabc and 0x123: 0xab, 0xc | 0x3 << 4, 0x12.
    QTest::newRow("Mono12Packed") << uint(ARV_PIXEL_FORMAT_MONO_12_PACKED)
                                  << Bytes{0xab, 0x3c, 0x12} << Bytes{0xab, 0x12};
}

void TestGenICamPixels::topEightBits() {
    QFETCH(uint, format);
    QFETCH(Bytes, row);
    QFETCH(Bytes, top);
    const int width = int(top.size());
    QCOMPARE(yol::genicam::rowBytes(ArvPixelFormat(format), width), row.size());
    Bytes out(top.size() + 1, 0x5a);  // one byte beyond the row shows an overrun
    yol::genicam::topEightBits(row.data(), row.size(), ArvPixelFormat(format), width, 0,
                               out.data());
    QCOMPARE(Bytes(out.begin(), out.end() - 1), top);
    QCOMPARE(out.back(), uint8_t(0x5a));
}

void TestGenICamPixels::packedPixelsRunOnAcrossRows_data() {
    QTest::addColumn<uint>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stride");  // 0: the pixels run on; else each row's bytes, padding too
    QTest::newRow("Mono12Packed, odd width") << uint(ARV_PIXEL_FORMAT_MONO_12_PACKED) << 3 << 0;
    QTest::newRow("Mono10Packed, odd width") << uint(ARV_PIXEL_FORMAT_MONO_10_PACKED) << 5 << 0;
    QTest::newRow("Mono12Packed, even width") << uint(ARV_PIXEL_FORMAT_MONO_12_PACKED) << 4 << 0;
    QTest::newRow("Mono12Packed, padded rows") << uint(ARV_PIXEL_FORMAT_MONO_12_PACKED) << 4 << 8;
    QTest::newRow("Mono10Packed, odd width, padded rows")
        << uint(ARV_PIXEL_FORMAT_MONO_10_PACKED) << 3 << 8;
}

// A packed frame without padding is one run of two pixels in three bytes from its first pixel on:
// at an odd width the second row begins inside a group, as the camera sends it, and the frame
// takes width x height x 3 / 2 bytes. A camera that pads its rows begins each row afresh.
void TestGenICamPixels::packedPixelsRunOnAcrossRows() {
    QFETCH(uint, format);
    QFETCH(int, width);
    QFETCH(int, stride);
    const int height = 3;
    // Pixel p's top 8 bits are 0x10 + p; the middle byte of each group holds 0xee, padding 0xaa.
    const auto packed = [](int first, int count) {
        Bytes bytes;
        for (int p = first; p < first + count; p += 2) {
            bytes.push_back(uint8_t(0x10 + p));
            bytes.push_back(0xee);
            bytes.push_back(uint8_t(0x10 + p + 1));
        }
        bytes.resize(std::size_t(3 * count + 1) / 2);
        return bytes;
    };
    Bytes frame;
    if (stride == 0) {
        frame = packed(0, width * height);
    } else {
        for (int y = 0; y < height; ++y) {
            Bytes row = packed(y * width, width);
            row.resize(std::size_t(stride), 0xaa);
            frame.insert(frame.end(), row.begin(), row.end());
        }
        frame.resize(frame.size() - std::size_t(stride) +
                     yol::genicam::rowBytes(ArvPixelFormat(format), width));
    }
    QCOMPARE(yol::genicam::frameBytes(ArvPixelFormat(format), width, height, std::size_t(stride)),
             frame.size());
    for (int y = 0; y < height; ++y) {
        Bytes out(std::size_t(width), 0);
        yol::genicam::topEightBits(frame.data(), std::size_t(stride), ArvPixelFormat(format), width,
                                   y, out.data());
        Bytes expected;
        for (int x = 0; x < width; ++x)
            expected.push_back(uint8_t(0x10 + y * width + x));
        QCOMPARE(out, expected);
    }
}

#else

class TestGenICamPixels : public QObject {
    Q_OBJECT
private slots:
    void withoutAravis() { QSKIP("built without Aravis: no GenICam source"); }
};

#endif

QTEST_GUILESS_MAIN(TestGenICamPixels)
#include "tst_genicampixels.moc"

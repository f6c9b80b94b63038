// The video settings file as a board reads it at Open: files it refuses, what the others set.
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BoardSettings.h"
#include "ErrorCodes.h"
#include "IniFile.h"
#include "TestFiles.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace err = yol::err;

namespace {

// Keeps the code that Open threw apart from the one the board reports afterwards, so that tests
// can compare the two. A thrown value of 0 means that Open returned without a YolError.
struct OpenOutcome {
    int32_t thrown = 0;
    int32_t lastError = 0;
    bool open = false;
};

// Names the file first, because Open is what reads it. Only YolError is caught, so any other
// exception leaves this helper and fails the test. The last error and the open state are read
// after the try block, and so are taken on success and on refusal alike.
OpenOutcome openWith(YolVideo& board, const QString& path) {
    OpenOutcome outcome;
    board.VideoConfFile(path);
    try {
        board.Open();
    } catch (const YolError& e) {
        outcome.thrown = e.code();
    }
    outcome.lastError = board.GetLastError();
    outcome.open = board.isOpen();
    return outcome;
}

QByteArray rig(const QByteArray& lines) {
    return "[Rig]\n" + lines + "\n";
}

// `head` followed by one comment line that brings the file to exactly `size` bytes.
QByteArray paddedTo(qint64 size, const QByteArray& head) {
    // The filler is a comment line of its own only if head ends with a newline, and head must not
    // be longer than size. For rig(""), which is 7 bytes, and a size of MaxIniFileBytes + 1, it
    // adds MaxIniFileBytes - 6 semicolons.
    return head + QByteArray(size - head.size(), ';');
}

}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name and _data, and calls
// init before each of these runs. Most tests write a file and open a YolVideo on it through
// openWith. The two about source keys call parseIni and boardSettingsFrom directly, so they need
// no board and no camera.
class TestSettingsReader : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusesUnusableFile_data();
    void refusesUnusableFile();
    void refusesContent_data();
    void refusesContent();
    void saysWhereAndWhy_data();
    void saysWhereAndWhy();
    void survivesGarbage_data();
    void survivesGarbage();
    void acceptsLayout_data();
    void acceptsLayout();
    void boardSectionOverridesRig_data();
    void boardSectionOverridesRig();
    void rigMayHoldEitherBoardsSourceKeys();
    void boardsSourceHoldsWhereverItsSectionStands_data();
    void boardsSourceHoldsWhereverItsSectionStands();

private:
    void expectRefused(const QString& path, int32_t code);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Each row gets a fresh folder, and replacing the pointer deletes the previous one with its files.
// Without this, a file or folder left by one row could be met by the next, and mkdir would fail on
// a name that already exists.
void TestSettingsReader::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A failing QCOMPARE returns from this helper only, not from the test that called it. Callers
// therefore make it their last statement, so nothing runs on after a failure.
void TestSettingsReader::expectRefused(const QString& path, int32_t code) {
    for (int board = 0; board < 2; ++board) {
        // A board that was open before shows that a refused file also leaves it closed.
        YolVideo video(board, std::make_shared<yol::BoardLink>());
        // An empty file is accepted and leaves the defaults. This Open has to succeed, or the
        // closed state checked below would prove nothing.
        QCOMPARE(openWith(video, writeTextFile(*m_dir, "good.ini", "")).thrown, 0);
        const OpenOutcome outcome = openWith(video, path);
        QCOMPARE(outcome.thrown, code);
        QCOMPARE(outcome.lastError, code);
        QVERIFY(!outcome.open);
    }
}

void TestSettingsReader::refusesUnusableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    // This kind matches no branch in refusesUnusableFile, so the path stays empty there.
    QTest::newRow("no file named") << "unnamed" << err::SettingsFileNotNamed;
    QTest::newRow("missing file") << "missing" << err::SettingsFileMissing;
    QTest::newRow("a folder") << "folder" << err::SettingsFileUnreadable;
    QTest::newRow("one byte too large") << "too large" << err::SettingsFileTooLarge;
}

void TestSettingsReader::refusesUnusableFile() {
    QFETCH(QString, kind);
    QFETCH(int, code);
    QString path;
    if (kind == "missing") {
        path = m_dir->filePath("absent.ini");
    } else if (kind == "folder") {
        // The name ends in .ini like the others, so being a folder is the only thing wrong with
        // it.
        path = m_dir->filePath("folder.ini");
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "too large") {
        // The content is a valid section and a comment, which leaves the size as the only reason
        // to refuse it. The row "exactly as large as allowed" in acceptsLayout_data holds the
        // other side of the limit.
        path = writeTextFile(*m_dir, "large.ini", paddedTo(yol::MaxIniFileBytes + 1, rig("")));
    }
    expectRefused(path, code);
}

// Each row has one fault, so the expected code can come from that fault alone. Layout faults come
// first, then names, values, duplicates and sources.
void TestSettingsReader::refusesContent_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");
    const int malformed = err::SettingsMalformedLine;
    const int range = err::SettingsValueOutOfRange;
    QTest::newRow("line without =") << rig("Width 640") << malformed;
    QTest::newRow("line without key") << rig("= 640") << malformed;
    QTest::newRow("key with a blank") << rig("Frame Rate = 30") << malformed;
    QTest::newRow("unclosed section") << QByteArray("[Rig\nWidth=640\n") << malformed;
    QTest::newRow("empty section name") << QByteArray("[]\n") << malformed;
    QTest::newRow("key before any section") << QByteArray("Width=640\n[Rig]\n") << malformed;
    // The literal is split because \040 would be read as one octal escape, a blank. The length of
    // 10 is given because the constructor would otherwise stop at the NUL: seven characters of
    // "Width=6", the NUL, and "40".
    QTest::newRow("NUL inside a line") << rig(QByteArray("Width=6\0"
                                                         "40",
                                                         10))
                                       << malformed;
    QTest::newRow("unknown section") << QByteArray("[Board2]\n") << err::SettingsUnknownSection;
    QTest::newRow("section names are case-sensitive")
        << QByteArray("[rig]\n") << err::SettingsUnknownSection;
    QTest::newRow("unknown key") << rig("Colour = 1") << err::SettingsUnknownKey;
    QTest::newRow("keys are case-sensitive") << rig("width = 640") << err::SettingsUnknownKey;
    // No Source is given, so both boards use the simulator, for which a camera key counts as
    // unknown.
    QTest::newRow("camera key with the simulator")
        << rig("Camera0 = cam-a") << err::SettingsUnknownKey;
    // Many of these values lie one step past a value that acceptsLayout_data accepts: FrameRate
    // 1001 against 1000, Motion 256 against 255, Offset -513 against -512. A limit that is moved
    // has to be changed in both places.
    QTest::newRow("Width below") << rig("Width = 15") << range;
    QTest::newRow("Width above") << rig("Width = 8193") << range;
    QTest::newRow("Height below") << rig("Height = 0") << range;
    QTest::newRow("FrameRate negative") << rig("FrameRate = -1") << range;
    QTest::newRow("FrameRate above") << rig("FrameRate = 1001") << range;
    QTest::newRow("Motion above") << rig("Motion = 256") << range;
    QTest::newRow("Exposure zero") << rig("Exposure = 0") << range;
    QTest::newRow("Exposure above") << rig("Exposure = 1000001") << range;
    QTest::newRow("Offset below") << rig("Offset = -513") << range;
    QTest::newRow("Offset above") << rig("Offset = 512") << range;
    QTest::newRow("BinarizeLevel above") << rig("BinarizeLevel = 256") << range;
    QTest::newRow("Sync 2") << rig("Sync = 2") << range;
    QTest::newRow("ExternalTrigger above") << rig("ExternalTrigger = 1001") << range;
    QTest::newRow("GrabTimeout zero") << rig("GrabTimeout = 0") << range;
    QTest::newRow("GrabTimeout above") << rig("GrabTimeout = 600001") << range;
    QTest::newRow("GrabErrorFrom zero") << rig("GrabErrorFrom = 0") << range;
    // 2147483648 is one more than the largest 32-bit signed value, and -2147483649 in the next row
    // is one less than the smallest. Both must be refused and not wrapped round.
    QTest::newRow("OpenError beyond 32 bits") << rig("OpenError = 2147483648") << range;
    QTest::newRow("SetupError beyond 32 bits") << rig("SetupError = -2147483649") << range;
    QTest::newRow("unknown Pattern") << rig("Pattern = Checkerboard") << range;
    QTest::newRow("not a number") << rig("Width = wide") << range;
    QTest::newRow("number with a unit") << rig("Exposure = 5000us") << range;
    // The value must not be cut down to 29, just as 0x100 in the next row must not be read as 256.
    QTest::newRow("fraction") << rig("FrameRate = 29.97") << range;
    QTest::newRow("hexadecimal") << rig("Width = 0x100") << range;
    QTest::newRow("empty value") << rig("Width =") << range;
    // This number does not fit in 64 bits either, so a failed conversion has to end in the same
    // code as a value out of range.
    QTest::newRow("huge number") << rig("Exposure = 99999999999999999999999999") << range;
    // The whole file is 1000015 bytes, below the 1 MiB limit, so the number itself is judged and
    // not the file size.
    QTest::newRow("value of a million digits")
        << rig("Width = " + QByteArray(1000000, '9')) << range;
    QTest::newRow("duplicate key") << rig("Width = 640\nWidth = 320") << err::SettingsDuplicateKey;
    // A section may appear again, and its keys then join those given before. Width is therefore a
    // duplicate although [Board0] stands between the two.
    QTest::newRow("duplicate key in a repeated section")
        << QByteArray("[Rig]\nWidth=640\n[Board0]\n[Rig]\nWidth=320\n")
        << err::SettingsDuplicateKey;
    // An unknown Source has a code of its own, unlike an unknown Pattern, which counts as a value
    // out of range.
    QTest::newRow("unknown Source") << rig("Source = Webcam") << err::SettingsUnknownSource;
    QTest::newRow("Source is case-sensitive")
        << rig("Source = simulator") << err::SettingsUnknownSource;
    // Both boards refuse a file that is wrong only for the other one, so set-up fails early.
    QTest::newRow("error in the other board's section")
        << QByteArray("[Board0]\nExposure=1\n[Board1]\nExposure=0\n") << range;
#ifndef YOL_HAVE_ARAVIS
    // The file is valid in itself, since the camera key fits the source. What refuses it is a
    // build without YOL_HAVE_ARAVIS, so the row exists only there.
    QTest::newRow("GenICam source not in this build")
        << rig("Source = GenICam\nCamera0 = cam-a") << err::SourceNotBuilt;
#endif
}

void TestSettingsReader::refusesContent() {
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    expectRefused(writeTextFile(*m_dir, "bad.ini", text), code);
}

void TestSettingsReader::saysWhereAndWhy_data() {
    QTest::addColumn<QByteArray>("text");  // empty: no file; "folder": a folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");  // after "{file}"
    const int malformed = err::SettingsMalformedLine;
    QTest::newRow("line without =")
        << rig("Width 640") << malformed << ":2: 'Width 640' is no key=value line";
    QTest::newRow("line without key")
        << rig("Width=1\n = 640") << malformed << ":3: '= 640' has no key before '='";
    QTest::newRow("key before any section") << QByteArray("; c\nWidth=640\n[Rig]\n") << malformed
                                            << ":2: key 'Width' stands before any section";
    QTest::newRow("key with a blank")
        << rig("Frame Rate = 30") << malformed << ":2: key 'Frame Rate' has a blank in it";
    QTest::newRow("empty section name")
        << QByteArray("[Rig]\n[ ]\n") << malformed << ":2: a section without a name";
    QTest::newRow("unknown section")
        << QByteArray("[Rig]\nWidth=320\n[Board2]\n") << err::SettingsUnknownSection
        << ":3: unknown section [Board2] (Rig, Board0 or Board1)";
    QTest::newRow("unknown key") << rig("Colour = 1") << err::SettingsUnknownKey
                                 << ":2: unknown key 'Colour' in [Rig]";
    QTest::newRow("camera key with the simulator")
        << QByteArray("[Rig]\n[Board1]\nCamera0 = cam-a\n") << err::SettingsUnknownKey
        << ":3: key 'Camera0' in [Board1] is for Source=GenICam only";
    QTest::newRow("unknown Pattern") << rig("Pattern = ramp") << err::SettingsValueOutOfRange
                                     << ":2: Pattern=ramp in [Rig]: Ramp or Scene";
    QTest::newRow("value out of range")
        << QByteArray("[Rig]\n\n[Board1]\nWidth = 8193\n") << err::SettingsValueOutOfRange
        << ":4: Width=8193 in [Board1]: not a number, or out of its range";
    // The second of the two lines is the one reported.
    QTest::newRow("duplicate key") << rig("Width = 640\nWidth = 320") << err::SettingsDuplicateKey
                                   << ":3: key 'Width' given twice in [Rig]";
    QTest::newRow("unknown Source")
        << rig("Source = Webcam") << err::SettingsUnknownSource
        << ":2: unknown Source 'Webcam' in [Rig] (Simulator or GenICam)";
    // Faults of the file as a whole have no line number, so the detail goes straight on after the
    // path.
    QTest::newRow("missing file") << QByteArray() << err::SettingsFileMissing << ": no such file";
    QTest::newRow("a folder") << QByteArray("folder") << err::SettingsFileUnreadable
                              << ": not a file";
    QTest::newRow("one byte too large") << paddedTo(yol::MaxIniFileBytes + 1, rig(""))
                                        << err::SettingsFileTooLarge << ": larger than 1 MiB";
}

// A refused file: each board tells the file, the line and what is wrong there beside the code.
void TestSettingsReader::saysWhereAndWhy() {
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(QString, detail);
    // A percent sign and a digit in the name, which the detail keeps as they are.
    QString path = m_dir->filePath("said%1.ini");
    // The text column also carries two markers: "folder" makes a folder at the path, and an empty
    // text leaves nothing there.
    if (text == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (!text.isEmpty())
        path = writeTextFile(*m_dir, "said%1.ini", text);
    for (int board = 0; board < 2; ++board) {
        YolVideo video(board, std::make_shared<yol::BoardLink>());
        QCOMPARE(openWith(video, path).lastError, code);
        // The expected text is joined with + because arg() would replace the %1 in the file name.
        // A detail built by filling in the path before other arguments would fail here for the
        // same reason.
        QCOMPARE(video.LastErrorDetail(), path + detail);
    }
}

void TestSettingsReader::survivesGarbage_data() {
    QTest::addColumn<QByteArray>("text");
    // The loop below sets every byte, so the buffer needs no first fill.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (char& c : noise)
        c = char(random.bounded(256));
    QTest::newRow("random bytes") << noise;
    // The length is given because the text holds NULs: 2 bytes of byte order mark and 6 characters
    // of 2 bytes each make 14.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE[\0R\0i\0g\0]\0\n\0", 14);
    // 900000 bytes stay below the size limit, so the text reaches the parser and is not turned
    // away for its size.
    QTest::newRow("one very long line") << QByteArray(900000, 'x');
    QTest::newRow("very long section name") << '[' + QByteArray(900000, 'R') + "]\n";
    QTest::newRow("brackets only") << QByteArray(900000, '[');
    QTest::newRow("equals signs only") << rig(QByteArray(900000, '='));
    // A lone carriage return does not end a line. If it did, this would be a valid file and the
    // board would open.
    QTest::newRow("carriage returns only") << QByteArray("[Rig]\rWidth=320\rHeight=200\r");
    QTest::newRow("control characters") << rig("\x01\x02\x7f=\x1b[2J");
    // 0xC3 starts a two-byte sequence that 0x28 cannot continue, and 0xFF never occurs in UTF-8.
    QTest::newRow("invalid UTF-8 key") << rig("\xC3\x28\xFF = 1");
}

void TestSettingsReader::survivesGarbage() {
    QFETCH(QByteArray, text);
    YolVideo video(0, std::make_shared<yol::BoardLink>());
    const OpenOutcome outcome = openWith(video, writeTextFile(*m_dir, "garbage.ini", text));
    // Which refusal it is does not matter here, only that it is one of the settings codes. The
    // check relies on these codes lying together between SettingsFileMissing and SourceNotBuilt,
    // with 0 outside that range.
    QVERIFY2(outcome.thrown >= err::SettingsFileMissing && outcome.thrown <= err::SourceNotBuilt,
             qPrintable(QString::number(outcome.thrown)));
    QCOMPARE(outcome.lastError, outcome.thrown);
    QVERIFY(!outcome.open);
}

// Every row must yield Width 320 and Exposure 2000. Both differ from the defaults of 640 and 5000,
// so a line that was skipped by mistake would show.
void TestSettingsReader::acceptsLayout_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray body = "[Rig]\nWidth=320\nExposure=2000\n";
    QTest::newRow("plain") << body;
    QTest::newRow("no final newline") << QByteArray("[Rig]\nWidth=320\nExposure=2000");
    // The semicolon right after 2000 starts a comment without a blank before it, and the Width=999
    // behind a semicolon must have no effect.
    QTest::newRow("comments and blank lines") << QByteArray(
        "; four channels\n\n[Rig] ; both boards\n   ; Width=999\n\n"
        "Width = 320 ; not the default\n;\n\nExposure=2000;\n");
    QTest::newRow("CRLF") << QByteArray("[Rig]\r\nWidth=320\r\nExposure=2000\r\n");
    // The byte order mark has to be skipped, or the first line would not begin with a bracket.
    QTest::newRow("BOM") << "\xEF\xBB\xBF" + body;
    QTest::newRow("BOM and CRLF") << QByteArray("\xEF\xBB\xBF[Rig]\r\nWidth=320\r\nExposure=2000");
    QTest::newRow("blanks and tabs")
        << QByteArray("  [Rig]  \n\tWidth\t=\t320\t\n  Exposure   =   2000  \n");
    QTest::newRow("explicit source and a plus sign")
        << QByteArray("[Rig]\nSource=Simulator\nWidth=+320\nExposure=2000\n");
    QTest::newRow("every key at an edge of its range")
        << rig("Width=320\nHeight=16\nFrameRate=1000\nPattern=Ramp\nMotion=255\nExposure=2000\n"
               "Offset=-512\nBinarizeLevel=255\nSync=0\nExternalTrigger=1000\nGrabTimeout=600000\n"
               "OpenError=0\nSetupError=-2147483648\nGrabError=2147483647\n"
               "GrabErrorFrom=2147483647");
    QTest::newRow("exactly as large as allowed") << paddedTo(yol::MaxIniFileBytes, body);
}

void TestSettingsReader::acceptsLayout() {
    QFETCH(QByteArray, text);
    YolVideo video(0, std::make_shared<yol::BoardLink>());
    const OpenOutcome outcome = openWith(video, writeTextFile(*m_dir, "good.ini", text));
    QCOMPARE(outcome.thrown, 0);
    QCOMPARE(outcome.lastError, 0);
    QCOMPARE(video.GetExposure(), 2000);
    YolImage image;
    // The width is read back through an image, which SetupImage gives the board's size.
    video.SetupImage(image);
    QCOMPARE(image.ImageWidth(), 320);
}

// A value comes from the board's own section, else from [Rig], else from the default. The columns
// hold the result after all three have been applied.
void TestSettingsReader::boardSectionOverridesRig_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("exposure");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("size");
    const QByteArray rigOnly =
        rig("Exposure=1000\nOffset=-8\nBinarizeLevel=50\nWidth=320\nHeight=200");
    // Board 0 takes Exposure 2500 and Height 100 from its section, and Offset -8 and Width 320
    // from [Rig]. Board 1 takes Offset 12 from its section, Exposure 1000 and Width 320 from
    // [Rig], and the default Height 480.
    const QByteArray both = rig("Exposure=1000\nOffset=-8\nWidth=320") +
                            "[Board0]\nExposure=2500\nHeight=100\n[Board1]\nOffset=12\n";
    // Here the board's section comes first, so a reader that let the later line win would give
    // board 1 an exposure of 1000, not 3000.
    const QByteArray boardFirst = "[Board1]\nExposure=3000\n" + rig("Exposure=1000");
    for (int board = 0; board < 2; ++board) {
        const QByteArray b = QByteArray::number(board);
        QTest::newRow(("defaults, board " + b).constData())
            << QByteArray() << board << 5000 << 0 << 128 << QSize(640, 480);
        QTest::newRow(("Rig alone, board " + b).constData())
            << rigOnly << board << 1000 << -8 << 50 << QSize(320, 200);
    }
    QTest::newRow("Board0 overrides, board 0") << both << 0 << 2500 << -8 << 128 << QSize(320, 100);
    QTest::newRow("Board1 overrides, board 1") << both << 1 << 1000 << 12 << 128 << QSize(320, 480);
    QTest::newRow("Board1 before Rig, board 1")
        << boardFirst << 1 << 3000 << 0 << 128 << QSize(640, 480);
    QTest::newRow("Board1 before Rig, board 0")
        << boardFirst << 0 << 1000 << 0 << 128 << QSize(640, 480);
}

void TestSettingsReader::boardSectionOverridesRig() {
    QFETCH(QByteArray, text);
    QFETCH(int, board);
    QFETCH(int, exposure);
    QFETCH(int, offset);
    QFETCH(int, level);
    QFETCH(QSize, size);
    YolVideo video(board, std::make_shared<yol::BoardLink>());
    QCOMPARE(openWith(video, writeTextFile(*m_dir, "rig.ini", text)).thrown, 0);
    QCOMPARE(video.GetExposure(), exposure);
    QCOMPARE(video.GetOffset(), offset);
    QCOMPARE(video.GetBinarizeLevel(), level);
    YolImage image;
    video.SetupImage(image);
    QCOMPARE(QSize(image.ImageWidth(), image.ImageHeight()), size);
}

// A camera key in [Rig] with only board 1 on cameras: both boards read the file the same way.
void TestSettingsReader::rigMayHoldEitherBoardsSourceKeys() {
    // Reading the document without opening a board lets this pass in builds without GenICam too,
    // where Open would end in SourceNotBuilt.
    yol::IniDocument document;
    QCOMPARE(yol::parseIni("[Rig]\nCamera0=cam-a\n[Board1]\nSource=GenICam\n", document).code, 0);
    for (int board = 0; board < 2; ++board) {
        yol::BoardSettings settings;
        QCOMPARE(yol::boardSettingsFrom(document, board, settings).code, 0);
        // Board 0 names no source and stays on the simulator, and Camera0 in [Rig] is still no
        // error for it because board 1 uses cameras.
        QCOMPARE(settings.source,
                 board == 0 ? yol::SourceKind::Simulator : yol::SourceKind::GenICam);
    }
}

void TestSettingsReader::boardsSourceHoldsWhereverItsSectionStands_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("board0");
    QTest::addColumn<int>("board1");
    const int simulator = int(yol::SourceKind::Simulator);
    const int genicam = int(yol::SourceKind::GenICam);
    const QByteArray cameras = "Source=GenICam\nCamera0=fake:A\nCamera1=fake:B\n";
    // Board 0 keeps its own GenICam although [Rig] names the simulator later, and board 1, which
    // has no section, takes the simulator from [Rig].
    QTest::newRow("cameras in [Board0], [Rig] after it")
        << "[Board0]\n" + cameras + "[Rig]\nSource=Simulator\n"
        << 0 << genicam << simulator;
    QTest::newRow("cameras in [Board0], [Rig] before it")
        << "[Rig]\nSource=Simulator\n[Board0]\n" + cameras << 0 << genicam << simulator;
    // Camera0 is judged by the simulator named in its own section, not by the GenICam in [Rig],
    // and both boards refuse the file. The two zeros only fill the columns, as sources are not
    // compared after a refusal.
    QTest::newRow("a camera key for the simulator, [Rig] after it")
        << QByteArray("[Board1]\nSource=Simulator\nCamera0=fake:A\n[Rig]\nSource=GenICam\n")
        << int(err::SettingsUnknownKey) << 0 << 0;
}

// A board's own section names its source over [Rig]'s, as its other keys override [Rig]'s, and
// its keys are judged by that source wherever the sections stand.
void TestSettingsReader::boardsSourceHoldsWhereverItsSectionStands() {
    QFETCH(QByteArray, text);
    QFETCH(int, code);
    QFETCH(int, board0);
    QFETCH(int, board1);
    yol::IniDocument document;
    // The layout is valid in every row, so a refusal can only come from boardSettingsFrom.
    QCOMPARE(yol::parseIni(text, document).code, 0);
    for (int board = 0; board < 2; ++board) {
        yol::BoardSettings settings;
        QCOMPARE(yol::boardSettingsFrom(document, board, settings).code, code);
        if (code == 0)
            QCOMPARE(int(settings.source), board == 0 ? board0 : board1);
    }
}

// The class is declared in this source file, so the moc output has to be included here for its
// slots to be built in.
QTEST_MAIN(TestSettingsReader)
#include "tst_settingsreader.moc"

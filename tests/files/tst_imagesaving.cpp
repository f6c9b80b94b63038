// The save command on the simulated rig: which dialogs it offers, what it writes, how it stops.
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>

#include "FakeSettingsDialog.h"
#include "ManualClock.h"
#include "RampCheck.h"
#include "RecordingMessageBoxes.h"
#include "ScriptedSaveDialog.h"
#include "frmMain.h"

namespace {

constexpr int Width = 40;
constexpr int Height = 24;
// Exposure and offset away from 5000/0, so that the files show both were applied, clamps
// included.
const RampState Ramp{.exposure = 7000, .offset = -30, .motion = 3};
const QByteArray RampFile =
    "[Rig]\nPattern=Ramp\nMotion=3\nFrameRate=40\nWidth=40\nHeight=24\n"
    "Exposure=7000\nOffset=-30\n";
// A regular file, so that nothing can be written beneath it whoever runs the test.
const QString NotAFolder = QStringLiteral("notafolder");

enum class Boards { Open, NeverOpened, ClosedByFailedReselection };

// A window whose dialogs are scripted, whose boxes are recorded and whose waits take no time.
struct SaveRig {
    SaveRig() {
        MainWindowServices services;
        services.messages = &boxes;
        services.settingsDialog = &settingsDialog;
        services.saveDialog = &saveDialog;
        services.clock = &clock;
        services.errorLog = [this](const QString& line) { errorLines.append(line); };
        window = std::make_unique<frmMain>(std::move(services));
        QFile blocker(out.filePath(NotAFolder));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    QString writeSettings(const QString& name, const QByteArray& text) const {
        const QString path = settings.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return path;
    }

    void prepare(Boards boards) {
        settingsDialog.choice =
            boards == Boards::NeverOpened ? QString() : writeSettings("ramp.ini", RampFile);
        window->load();
        if (boards == Boards::ClosedByFailedReselection) {
            settingsDialog.choice = writeSettings("broken.ini", "[Rig]\nOpenError=7\n");
            QTest::mouseClick(window->cmdResetVideoConfFile, Qt::LeftButton);
            QVERIFY(!window->blnVideoOpen);
        }
        QCOMPARE(window->blnVideoOpen, boards == Boards::Open);
        boxes.clear();
    }

    // Answers the coming dialogs with these names inside the output folder ("" = Cancel).
    void answer(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths.append(name.isEmpty() ? QString() : out.filePath(name));
        saveDialog.setAnswers(paths);
    }

    void save() { QTest::mouseClick(window->cmdSaveImage, Qt::LeftButton); }

    // What the command left in the output folder, the blocking file aside.
    QStringList written() const {
        QStringList names = QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeOne(NotAFolder);
        return names;
    }

    QTemporaryDir settings;
    QTemporaryDir out;
    ManualClock clock;
    RecordingMessageBoxes boxes;
    FakeSettingsDialog settingsDialog;
    ScriptedSaveDialog saveDialog;
    QStringList errorLines;
    std::unique_ptr<frmMain> window;
};

// The file must be a BMP of the page's size holding channel `channel` of capture `capture`.
void checkFile(const QString& path, int channel, int64_t capture) {
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(Width, Height));
    const QString mismatch =
        rampMismatch(image.convertToFormat(QImage::Format_Grayscale8), channel, capture, Ramp);
    QVERIFY2(mismatch.isEmpty(), qPrintable(path + ": " + mismatch));
}

const RecordedBox SaveFailed{QStringLiteral("保存に失敗しました"), QStringLiteral("保存失敗"),
                             MessageIcon::Warning};

// File name -> the channel it must hold.
using Files = QMap<QString, int>;

}  // namespace

Q_DECLARE_METATYPE(Boards)

class TestImageSaving : public QObject {
    Q_OBJECT
private slots:
    void saveCommand_data();
    void saveCommand();
    void freerunGoesOnWhileDialogIsOpen();
};

void TestImageSaving::saveCommand_data() {
    QTest::addColumn<Boards>("boards");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("showings");
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("pageIndex1");
    QTest::addColumn<int>("pageIndex2");
    QTest::addColumn<QString>("errorLine");  // {out}: the output folder

    const QStringList all{"ch1.bmp", "ch2.bmp", "ch3.bmp", "ch4.bmp"};
    const Files four{{"ch1.bmp", 1}, {"ch2.bmp", 2}, {"ch3.bmp", 3}, {"ch4.bmp", 4}};
    const QString blocked = NotAFolder + "/ch2.bmp";

    QTest::newRow("all four cancelled") << Boards::Open << QStringList{"", "", "", ""} << 4
                                        << Files{} << false << 0 << 0 << QString();
    QTest::newRow("all four written")
        << Boards::Open << all << 4 << four << false << 0 << 0 << QString();
    QTest::newRow("second cancelled")
        << Boards::Open << QStringList{"ch1.bmp", "", "ch3.bmp", "ch4.bmp"} << 4
        << Files{{"ch1.bmp", 1}, {"ch3.bmp", 3}, {"ch4.bmp", 4}} << false << 0 << 0 << QString();
    QTest::newRow("same path twice: the later channel wins")
        << Boards::Open << QStringList{"same.bmp", "", "same.bmp", ""} << 4
        << Files{{"same.bmp", 3}} << false << 0 << 0 << QString();
    // The failing write ends the command at once; the page it selected stays selected.
    QTest::newRow("unwritable folder")
        << Boards::Open << QStringList{"ch1.bmp", blocked, "ch3.bmp", "ch4.bmp"} << 2
        << Files{{"ch1.bmp", 1}} << true << 1 << 0
        << "yolsample: {out}/notafolder/ch2.bmp: Not a directory (3005)";
    QTest::newRow("never opened, all cancelled")
        << Boards::NeverOpened << QStringList{"", "", "", ""} << 4 << Files{} << false << 0 << 0
        << QString();
    QTest::newRow("never opened, empty pages cannot be written")
        << Boards::NeverOpened << all << 1 << Files{} << true << 0 << 0 << QString();
    QTest::newRow("closed, the last capture is written")
        << Boards::ClosedByFailedReselection << all << 4 << four << false << 0 << 0 << QString();
}

void TestImageSaving::saveCommand() {
    QFETCH(Boards, boards);
    QFETCH(QStringList, answers);
    QFETCH(int, showings);
    QFETCH(Files, files);
    QFETCH(bool, fails);
    QFETCH(int, pageIndex1);
    QFETCH(int, pageIndex2);
    QFETCH(QString, errorLine);

    SaveRig rig;
    rig.prepare(boards);
    if (QTest::currentTestFailed())
        return;
    rig.answer(answers);
    rig.save();

    QCOMPARE(rig.saveDialog.showings().size(), showings);
    for (const ScriptedSaveDialog::Showing& s : rig.saveDialog.showings()) {
        QCOMPARE(s.extension.value_or("(not given)"), QStringLiteral("bmp"));
        QCOMPARE(s.pattern.value_or("(not given)"), QStringLiteral("*.bmp"));
    }
    QCOMPARE(rig.written(), files.keys());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        checkFile(rig.out.filePath(it.key()), it.value(), 1);
    QCOMPARE(rig.boxes.boxes(), fails ? QList<RecordedBox>{SaveFailed} : QList<RecordedBox>{});
    // Beside the box, which names nothing, the file and the file system's reason.
    QCOMPARE(rig.errorLines, errorLine.isEmpty() ? QStringList()
                                                 : QStringList{QString(errorLine).replace(
                                                       "{out}", rig.out.path())});
    QCOMPARE(rig.window->YolImage1.PageIndex(), pageIndex1);
    QCOMPARE(rig.window->YolImage2.PageIndex(), pageIndex2);
}

void TestImageSaving::freerunGoesOnWhileDialogIsOpen() {
    SaveRig rig;
    rig.prepare(Boards::Open);
    if (QTest::currentTestFailed())
        return;
    frmMain& w = *rig.window;
    // Connected after the window's own handler: when it counts, that tick's capture is done.
    int ticks = 0;
    connect(&w.Timer1, &TickTimer::timeout, this, [&] { ++ticks; });
    w.cmdFreerun_Click();

    // Set-up's capture is the first; every tick captures once more on both boards.
    std::array<int64_t, 4> captureAtWrite{};
    rig.saveDialog.whileOpen = [&](int showing) {
        const int target = ticks + 2;
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= target, 5000);
        captureAtWrite[showing] = 1 + ticks;
    };
    rig.answer({"ch1.bmp", "ch2.bmp", "ch3.bmp", "ch4.bmp"});
    rig.save();
    w.cmdFreerun_Click();

    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(rig.written(), QStringList({"ch1.bmp", "ch2.bmp", "ch3.bmp", "ch4.bmp"}));
    for (int channel = 1; channel <= 4; ++channel)
        checkFile(rig.out.filePath(QStringLiteral("ch%1.bmp").arg(channel)), channel,
                  captureAtWrite[channel - 1]);
}

QTEST_MAIN(TestImageSaving)
#include "tst_imagesaving.moc"

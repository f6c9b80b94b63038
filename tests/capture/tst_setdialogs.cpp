// The set dialogs as the user meets them: the save dialog's filters and what its answer means, and
// the folder dialog, both answered through Qt's own dialog windows, and their Japanese texts.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "SetRecordingDialogs.h"
#include "ToolkitTexts.h"

Q_DECLARE_METATYPE(yol::PageFormat)

namespace {

// Answers the next modal file dialog once it shows: `answer` gets it to read and accept.
void answerDialog(const std::function<void(QFileDialog&)>& answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerDialog(answer);
            return;
        }
        answer(*dialog);
    });
}

}  // namespace

class TestSetDialogs : public QObject {
    Q_OBJECT
private slots:
    void baseOfAnAnswer_data();
    void baseOfAnAnswer();
    void saveDialogFilters_data();
    void saveDialogFilters();
    void saveDialogCancelled();
    void folderDialog();
    void dialogsInJapanese();
};

void TestSetDialogs::baseOfAnAnswer_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<yol::PageFormat>("filter");
    QTest::addColumn<QString>("base");
    QTest::addColumn<yol::PageFormat>("format");
    const auto bmp = yol::PageFormat::Bmp;
    const auto png = yol::PageFormat::Png;
    QTest::newRow("no extension") << "/d/shot" << bmp << "/d/shot" << bmp;
    QTest::newRow("the filter's extension") << "/d/shot.png" << png << "/d/shot" << png;
    QTest::newRow("the other extension wins") << "/d/shot.PNG" << bmp << "/d/shot" << png;
    QTest::newRow("another extension stays") << "/d/shot.jpg" << png << "/d/shot.jpg" << png;
    QTest::newRow("a dot in the folder") << "/d.x/shot" << png << "/d.x/shot" << png;
}

void TestSetDialogs::baseOfAnAnswer() {
    QFETCH(QString, chosen);
    QFETCH(yol::PageFormat, filter);
    QFETCH(QString, base);
    QFETCH(yol::PageFormat, format);
    const SetBaseChoice choice = setBaseOf(chosen, filter);
    QCOMPARE(choice.base, base);
    QCOMPARE(choice.format, format);
}

void TestSetDialogs::saveDialogFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<yol::PageFormat>("format");
    QTest::newRow("BMP") << "BMP (*.bmp)" << yol::PageFormat::Bmp;
    QTest::newRow("PNG") << "PNG (*.png)" << yol::PageFormat::Png;
}

void TestSetDialogs::saveDialogFilters() {
    QFETCH(QString, filter);
    QFETCH(yol::PageFormat, format);
    QTemporaryDir dir;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    answerDialog([&](QFileDialog& d) {
        filters = d.nameFilters();
        mode = d.acceptMode();
        d.selectNameFilter(filter);
        d.selectFile(dir.filePath("shot"));
        static_cast<QDialog&>(d).accept();
    });
    QtSetRecordingDialogs dialogs;

    const std::optional<SetBaseChoice> choice = dialogs.askSetBase(nullptr);

    QCOMPARE(filters, (QStringList{"BMP (*.bmp)", "PNG (*.png)"}));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QVERIFY(choice);
    QCOMPARE(QFileInfo(choice->base).fileName(), QStringLiteral("shot"));
    QCOMPARE(QFileInfo(choice->base).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(choice->format, format);
}

void TestSetDialogs::saveDialogCancelled() {
    answerDialog([](QFileDialog& d) { d.reject(); });
    QtSetRecordingDialogs dialogs;
    QVERIFY(!dialogs.askSetBase(nullptr));
}

void TestSetDialogs::folderDialog() {
    QTemporaryDir dir;
    bool foldersOnly = false;
    answerDialog([&](QFileDialog& d) {
        foldersOnly = d.fileMode() == QFileDialog::Directory;
        d.selectFile(dir.path());
        static_cast<QDialog&>(d).accept();
    });
    QtSetRecordingDialogs dialogs;

    const QString folder = dialogs.askRecordingFolder(nullptr);

    QVERIFY(foldersOnly);
    QCOMPARE(QFileInfo(folder).absoluteFilePath(), QFileInfo(dir.path()).absoluteFilePath());
}

// As the program's entry sets them up: the buttons Qt puts in its dialogs read in Japanese too.
void TestSetDialogs::dialogsInJapanese() {
    QVERIFY2(useJapaneseToolkitTexts(*qApp), "Qt's Japanese translation is not installed");
    QStringList buttons;
    answerDialog([&](QFileDialog& d) {
        for (const QPushButton* b : d.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            buttons.append(b->text());
        d.reject();
    });
    QtSetRecordingDialogs dialogs;

    QVERIFY(dialogs.askRecordingFolder(nullptr).isEmpty());

    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(", ")));
}

QTEST_MAIN(TestSetDialogs)
#include "tst_setdialogs.moc"

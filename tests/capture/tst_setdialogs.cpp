// The set dialogs as the user meets them: the save dialog's filters and what its answer means, and
// the folder dialog, both answered through Qt's own dialog windows, and their Japanese texts.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AnswerFileDialog.h"
#include "LogFileDialog.h"
#include "SetRecordingDialogs.h"
#include "ToolkitTexts.h"

Q_DECLARE_METATYPE(yol::PageFormat)

class TestSetDialogs : public QObject {
    Q_OBJECT
private slots:
    void baseOfAnAnswer_data();
    void baseOfAnAnswer();
    void saveDialogFilters_data();
    void saveDialogFilters();
    void saveDialogCancelled();
    void folderDialog();
    void dialogsStartWhereTheLastAnswerWas();
    void dialogsStartInAFolderThatIsThere_data();
    void dialogsStartInAFolderThatIsThere();
    void dialogsInJapanese();
    void fileTypesInJapanese();
    void dialogsListTheirFolderOnce_data();
    void dialogsListTheirFolderOnce();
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
    answerFileDialog([&](QFileDialog& d) {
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
    answerFileDialog([](QFileDialog& d) { d.reject(); });
    QtSetRecordingDialogs dialogs;
    QVERIFY(!dialogs.askSetBase(nullptr));
}

void TestSetDialogs::folderDialog() {
    QTemporaryDir dir;
    bool foldersOnly = false;
    answerFileDialog([&](QFileDialog& d) {
        foldersOnly = d.fileMode() == QFileDialog::Directory;
        d.selectFile(dir.path());
        static_cast<QDialog&>(d).accept();
    });
    QtSetRecordingDialogs dialogs;

    const QString folder = dialogs.askRecordingFolder(nullptr);

    QVERIFY(foldersOnly);
    QCOMPARE(QFileInfo(folder).absoluteFilePath(), QFileInfo(dir.path()).absoluteFilePath());
}

// Both dialogs start in the home folder, then where the last answer of either went; a cancelled
// dialog moves nothing.
void TestSetDialogs::dialogsStartWhereTheLastAnswerWas() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sets"));
    const QString sets = QDir(dir.path()).absoluteFilePath("sets");
    QtSetRecordingDialogs dialogs;
    QStringList starts;
    const auto noteStart = [&](QFileDialog& d) {
        starts << QFileInfo(d.directory().path()).absoluteFilePath();
    };

    answerFileDialog([&](QFileDialog& d) {
        noteStart(d);
        d.selectFile(QDir(sets).filePath("shot"));
        static_cast<QDialog&>(d).accept();
    });
    QVERIFY(dialogs.askSetBase(nullptr));
    answerFileDialog([&](QFileDialog& d) {
        noteStart(d);
        d.reject();
    });
    QVERIFY(dialogs.askRecordingFolder(nullptr).isEmpty());
    answerFileDialog([&](QFileDialog& d) {
        noteStart(d);
        d.selectFile(dir.path());
        static_cast<QDialog&>(d).accept();
    });
    QVERIFY(!dialogs.askRecordingFolder(nullptr).isEmpty());
    answerFileDialog([&](QFileDialog& d) {
        noteStart(d);
        d.reject();
    });
    QVERIFY(!dialogs.askSetBase(nullptr));

    const QString top = QFileInfo(dir.path()).absoluteFilePath();
    QCOMPARE(starts,
             (QStringList{QFileInfo(QDir::homePath()).absoluteFilePath(), sets, sets, top}));
}

void TestSetDialogs::dialogsStartInAFolderThatIsThere_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the last answer's folder removed") << "removed";
    QTest::newRow("no home folder") << "homeless";
}

// Where the folder to start in is gone, both dialogs start in the nearest folder above it, with
// no name typed in: Qt would otherwise offer the missing folder's name as the answer.
void TestSetDialogs::dialogsStartInAFolderThatIsThere() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString top = QFileInfo(dir.path()).absoluteFilePath();
    const QString gone = top + QStringLiteral("/run1/left");
    const QByteArray home = qgetenv("HOME");
    QtSetRecordingDialogs dialogs;
    if (how == "removed") {
        QVERIFY(QDir().mkpath(gone));
        answerFileDialog([&](QFileDialog& d) {
            d.selectFile(gone);
            static_cast<QDialog&>(d).accept();
        });
        QCOMPARE(dialogs.askRecordingFolder(nullptr), gone);
        QVERIFY(QDir(top + QStringLiteral("/run1")).removeRecursively());
    } else {
        qputenv("HOME", gone.toLocal8Bit());
    }
    QStringList starts;
    QStringList names;
    const auto note = [&](QFileDialog& d) {
        starts << QFileInfo(d.directory().path()).absoluteFilePath();
        names << d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        d.reject();
    };

    answerFileDialog(note);
    const bool saved = dialogs.askSetBase(nullptr).has_value();
    answerFileDialog(note);
    const QString recorded = dialogs.askRecordingFolder(nullptr);
    qputenv("HOME", home);

    QVERIFY(!saved);
    QVERIFY(recorded.isEmpty());
    QCOMPARE(starts, (QStringList{top, top}));
    QCOMPARE(names, (QStringList{QString(), QString()}));
}

// As the program's entry sets them up: the buttons Qt puts in its dialogs read in Japanese too.
void TestSetDialogs::dialogsInJapanese() {
    QVERIFY2(useJapaneseToolkitTexts(*qApp), "Qt's Japanese translation is not installed");
    QStringList buttons;
    answerFileDialog([&](QFileDialog& d) {
        for (const QPushButton* b : d.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            buttons.append(b->text());
        d.reject();
    });
    QtSetRecordingDialogs dialogs;

    QVERIFY(dialogs.askRecordingFolder(nullptr).isEmpty());

    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(", ")));
}

// The dialogs' type column, which Qt asks under a name of its own that its translation lacks.
void TestSetDialogs::fileTypesInJapanese() {
    QVERIFY2(useJapaneseToolkitTexts(*qApp), "Qt's Japanese translation is not installed");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sets"));
    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    const QModelIndex sets = model->index(QDir(dir.path()).filePath("sets"), 2);

    QTRY_COMPARE(model->data(sets).toString(), QStringLiteral("フォルダ"));
    QCOMPARE(model->data(model->index(QDir::rootPath(), 2)).toString(), QStringLiteral("ドライブ"));
}

void TestSetDialogs::dialogsListTheirFolderOnce_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("この組を保存") << "set";
    QTest::newRow("記録開始") << "recording";
    QTest::newRow("ログ開始") << "log";
}

// A recording writes into the folder a dialog shows many times a second; Qt's dialog, watching
// it, would list the whole folder again at each file, on the window's thread, which then has no
// time left for free-run. The dialogs show their folder as it was when they opened.
void TestSetDialogs::dialogsListTheirFolderOnce() {
    QFETCH(QString, dialog);
    QTemporaryDir dir;
    const QString top = QFileInfo(dir.path()).absoluteFilePath();
    QVERIFY(QDir(top).mkdir("run1"));
    QtSetRecordingDialogs setDialogs;
    yol::QtLogFileDialog logDialog;
    const auto ask = [&] {
        if (dialog == "set")
            setDialogs.askSetBase(nullptr);
        else if (dialog == "recording")
            setDialogs.askRecordingFolder(nullptr);
        else
            logDialog.askLogFile(nullptr);
    };
    answerFileDialog([&](QFileDialog& d) {
        d.selectFile(dialog == "recording" ? top : QDir(top).filePath("shot"));
        static_cast<QDialog&>(d).accept();
    });
    ask();
    int listed = -1;
    int later = -1;
    // No test macro in here: one that returns would leave the dialog open and the test hanging.
    answerFileDialog([&](QFileDialog& d) {
        auto* model = d.findChild<QFileSystemModel*>();
        const QModelIndex folder = model->index(top);
        (void)QTest::qWaitFor([&] { return model->rowCount(folder) == 1; }, 5000);
        listed = model->rowCount(folder);
        QDir(top).mkdir("run2");
        QTest::qWait(1000);
        later = model->rowCount(folder);
        d.reject();
    });

    ask();

    QCOMPARE(listed, 1);
    QCOMPARE(later, 1);
}

QTEST_MAIN(TestSetDialogs)
#include "tst_setdialogs.moc"

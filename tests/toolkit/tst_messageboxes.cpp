// Real message boxes: modal, OK only, the icon asked for, the application's title by default.
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void showsModalBox_data();
    void showsModalBox();
    void textShownAsItIs_data();
    void textShownAsItIs();
    void wideEnoughForItsTitle_data();
    void wideEnoughForItsTitle();
};

void TestMessageBoxes::showsModalBox_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::newRow("error") << "エラー" << MessageIcon::Warning << "エラー" << QMessageBox::Warning;
    QTest::newRow("plain") << "" << MessageIcon::None << "Project1" << QMessageBox::NoIcon;
}

void TestMessageBoxes::showsModalBox() {
    QFETCH(QString, title);
    QFETCH(MessageIcon, icon);
    QFETCH(QString, shownTitle);
    QFETCH(QMessageBox::Icon, shownIcon);

    QWidget parent;
    QString seenText;
    QString seenTitle;
    // No row expects Critical, so the icon check fails if the callback never found a box.
    QMessageBox::Icon seenIcon = QMessageBox::Critical;
    QMessageBox::StandardButtons seenButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenButtons = box->standardButtons();
        // Comes after the reads, because the click closes the box and lets show() return.
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes().show(&parent, QStringLiteral("4ch同時取り込み設定に失敗しました。"), title,
                          icon);

    QCOMPARE(seenText, QStringLiteral("4ch同時取り込み設定に失敗しました。"));
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(applicationTitle(), QStringLiteral("Project1"));
}

void TestMessageBoxes::textShownAsItIs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a tag in a file name") << "保存に失敗しました: <b>1</b>_ch3.png (3005)";
    QTest::newRow("an entity in a folder name")
        << "記録を停止しました: a&lt;b: No such file (3005)";
}

// A box's text is never taken for markup: what it quotes stays as the user named it.
void TestMessageBoxes::textShownAsItIs() {
    QFETCH(QString, text);
    QWidget parent;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // What a reader of the label gets: the plain text it renders.
            QTextDocument rendered;
            if (label->textFormat() == Qt::PlainText)
                rendered.setPlainText(label->text());
            else
                rendered.setHtml(label->text());
            shown = rendered.toPlainText();
        }
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes().show(&parent, text, QStringLiteral("エラー"), MessageIcon::Warning);
    QCOMPARE(shown, text);
}

void TestMessageBoxes::wideEnoughForItsTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("capture time-out") << "Timeout発生"
                                      << "取り込みエラー";
    QTest::newRow("no title of its own") << "4ch同時取り込み設定に失敗しました。"
                                         << "";
    QTest::newRow("long title") << "x"
                                << "ビデオ設定ファイルの選択ビデオ設定ファイルの選択";
}

// However short its text, a box is as wide as the window manager needs to show its whole title
// beside the title bar's icon and buttons.
void TestMessageBoxes::wideEnoughForItsTitle() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QWidget parent;
    int width = 0;
    int needed = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        width = box->frameGeometry().width();
        needed = titleBarWidth(box->windowTitle(), box->font());
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes().show(&parent, text, title, MessageIcon::Warning);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    // A title alone in a plain face is far narrower than that: the room is for the bar's parts.
    QVERIFY(needed >
            QFontMetrics(parent.font()).horizontalAdvance(title.isEmpty() ? "Project1" : title) +
                80);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"

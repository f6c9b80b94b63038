// The capture-time box shows what a plain text box of the same settings shows, whatever its text,
// after its state changes, and with the focus; it stays editable.
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "GrabTimeBox.h"

namespace {

// Two boxes side by side on one parent, set up alike: ours and a plain one; a button beside them
// takes the focus.
struct Pair {
    QWidget parent;
    QPushButton* button = new QPushButton(QStringLiteral("Grab"), &parent);
    GrabTimeBox* ours = new GrabTimeBox(&parent);
    QLineEdit* plain = new QLineEdit(&parent);

    Pair() {
        parent.setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); }"));
        parent.resize(300, 60);
        for (QLineEdit* box : {static_cast<QLineEdit*>(ours), plain}) {
            box->setAlignment(Qt::AlignRight);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Inactive, QPalette::Window));
            box->setPalette(palette);
        }
        ours->setGeometry(10, 10, 89, 21);
        plain->setGeometry(150, 10, 89, 21);
        button->setGeometry(10, 35, 80, 20);
        parent.show();
        button->setFocus();
    }
    void setText(const QString& text) {
        ours->setText(text);
        plain->setText(text);
    }
    // What the screen shows of each box, after every pending repaint.
    bool same() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage all = parent.screen()->grabWindow(parent.winId()).toImage();
        return all.copy(ours->geometry()) == all.copy(plain->geometry());
    }
};

}  // namespace

class TestGrabTimeBox : public QObject {
    Q_OBJECT
private slots:
    void looksLikeAPlainTextBox_data();
    void looksLikeAPlainTextBox();
    void followsItsStateChanges();
    void staysEditable();
};

void TestGrabTimeBox::looksLikeAPlainTextBox_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("before the first capture") << QStringList{"0ms"};
    QTest::newRow("times, some shown again")
        << QStringList{"16.86ms", "16.91ms", "16.86ms", "123.45ms", "0.00ms", "16.91ms"};
    QTest::newRow("wider than the box") << QStringList{"123456789012345.00ms"};
    QTest::newRow("empty") << QStringList{""};
}

void TestGrabTimeBox::looksLikeAPlainTextBox() {
    QFETCH(QStringList, texts);
    Pair boxes;
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.parent));
    for (const QString& text : texts) {
        boxes.setText(text);
        QVERIFY2(boxes.same(), qPrintable(text));
    }
}

void TestGrabTimeBox::followsItsStateChanges() {
    Pair boxes;
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.parent));
    boxes.setText(QStringLiteral("16.86ms"));
    QVERIFY(boxes.same());
    for (QLineEdit* box : {static_cast<QLineEdit*>(boxes.ours), boxes.plain}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, Qt::yellow);
        box->setPalette(palette);
    }
    QVERIFY(boxes.same());
    boxes.ours->setEnabled(false);
    boxes.plain->setEnabled(false);
    QVERIFY(boxes.same());
    boxes.ours->resize(120, 25);
    boxes.plain->resize(120, 25);
    boxes.ours->move(0, 32);
    QVERIFY(boxes.same());
}

void TestGrabTimeBox::staysEditable() {
    Pair boxes;
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.parent));
    boxes.setText(QStringLiteral("1.00ms"));
    QVERIFY(boxes.same());
    boxes.ours->setFocus();
    QTest::keyClick(boxes.ours, Qt::Key_End);
    QTest::keyClicks(boxes.ours, QStringLiteral("x"));
    QCOMPARE(boxes.ours->text(), QStringLiteral("1.00msx"));
    // Back without the focus, it shows its new text as a plain box does.
    boxes.button->setFocus();
    boxes.plain->setText(boxes.ours->text());
    QVERIFY(boxes.same());
}

QTEST_MAIN(TestGrabTimeBox)
#include "tst_grabtimebox.moc"

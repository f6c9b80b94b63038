// Input held during a wait goes, once released, where the toolkit would have sent it then: to the
// modal dialog and to the popups opened from it, never to a window that the dialog blocks.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "HeldInput.h"

namespace {

class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }
};

enum class Target { Dialog, CompleterPopup, BlockedWindow };

}  // namespace

Q_DECLARE_METATYPE(Target)

class TestHeldInput : public QObject {
    Q_OBJECT
private slots:
    void releasedWhereTheToolkitSendsIt_data();
    void releasedWhereTheToolkitSendsIt();
};

void TestHeldInput::releasedWhereTheToolkitSendsIt_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("the modal dialog") << Target::Dialog << true;
    // The completer's popup has no transient parent: it must not count as a window the dialog
    // blocks, or a file dialog's name completion could not be left during free-run.
    QTest::newRow("its completer's popup") << Target::CompleterPopup << true;
    QTest::newRow("the window behind it") << Target::BlockedWindow << false;
}

void TestHeldInput::releasedWhereTheToolkitSendsIt() {
    QFETCH(Target, target);
    QFETCH(bool, delivered);
    QWidget behind;
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    QDialog dialog(&behind);
    auto* name = new QLineEdit(&dialog);
    auto* completer = new QCompleter(QStringList{"set1_ch1.bmp", "set1_ch2.bmp"}, name);
    name->setCompleter(completer);
    (new QVBoxLayout(&dialog))->addWidget(name);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    name->setFocus();
    completer->setCompletionPrefix("set1");
    completer->complete();
    QVERIFY(completer->popup()->isVisible());

    QWindow* receiver = target == Target::Dialog           ? dialog.windowHandle()
                        : target == Target::CompleterPopup ? completer->popup()->windowHandle()
                                                           : behind.windowHandle();
    KeyCounter counter;
    receiver->installEventFilter(&counter);
    yol::HeldInput input;
    input.hold();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &down);
    input.stop();
    QCOMPARE(counter.presses, 0);
    input.release();
    QCoreApplication::processEvents();

    QCOMPARE(counter.presses, delivered ? 1 : 0);
}

QTEST_MAIN(TestHeldInput)
#include "tst_heldinput.moc"

// Input held during a wait goes, once released, where the toolkit would have sent it then: to the
// modal dialog, to the popups opened from it and to its shortcuts, never to a window that the
// dialog blocks.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "HeldInput.h"

namespace {

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == m_type ? 1 : 0;
        return false;
    }

private:
    QEvent::Type m_type;
};

enum class Target { Dialog, CompleterPopup, DialogShortcut, BlockedWindow, BlockedShortcut };

// A window behind an application-modal dialog whose name box shows its completion list; each has
// a shortcut.
struct ModalScene {
    ModalScene() {
        behindShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), &behind);
        dialog.setWindowModality(Qt::ApplicationModal);
        name = new QLineEdit(&dialog);
        completer = new QCompleter(QStringList{"set1_ch1.bmp", "set1_ch2.bmp"}, name);
        name->setCompleter(completer);
        dialogShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), name);
        (new QVBoxLayout(&dialog))->addWidget(name);
    }

    bool shown() {
        behind.show();
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&behind) || !QTest::qWaitForWindowExposed(&dialog))
            return false;
        name->setFocus();
        completer->setCompletionPrefix("set1");
        completer->complete();
        return completer->popup()->isVisible();
    }

    QObject* receiver(Target target) const {
        switch (target) {
            case Target::Dialog:
                return dialog.windowHandle();
            case Target::CompleterPopup:
                return completer->popup()->windowHandle();
            case Target::DialogShortcut:
                return dialogShortcut;
            case Target::BlockedWindow:
                return behind.windowHandle();
            case Target::BlockedShortcut:
                return behindShortcut;
        }
        return nullptr;
    }

    QWidget behind;
    QDialog dialog{&behind};
    QLineEdit* name;
    QCompleter* completer;
    QShortcut* dialogShortcut;
    QShortcut* behindShortcut;
};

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
    // A file dialog's Ctrl+Up: the shortcut is an object of its own, found by its widget.
    QTest::newRow("its shortcut") << Target::DialogShortcut << true;
    QTest::newRow("the window behind it") << Target::BlockedWindow << false;
    QTest::newRow("the shortcut behind it") << Target::BlockedShortcut << false;
}

void TestHeldInput::releasedWhereTheToolkitSendsIt() {
    QFETCH(Target, target);
    QFETCH(bool, delivered);
    ModalScene scene;
    QVERIFY(scene.shown());
    QObject* receiver = scene.receiver(target);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QShortcutEvent keys(QKeySequence(Qt::CTRL | Qt::Key_Up), 0);
    QEvent& event = qobject_cast<QShortcut*>(receiver) ? static_cast<QEvent&>(keys) : key;
    EventCounter counter(event.type());
    receiver->installEventFilter(&counter);
    yol::HeldInput input;

    input.hold();
    QCoreApplication::sendEvent(receiver, &event);
    input.stop();
    QCOMPARE(counter.count, 0);
    input.release();
    QCoreApplication::processEvents();

    QCOMPARE(counter.count, delivered ? 1 : 0);
}

QTEST_MAIN(TestHeldInput)
#include "tst_heldinput.moc"

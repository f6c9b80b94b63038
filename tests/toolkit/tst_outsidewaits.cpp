// Work posted to run outside the window's waits: it waits for the end of the outermost wait,
// keeps its order, and is dropped with its context.
#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <thread>

#include "OutsideWaits.h"

class TestOutsideWaits : public QObject {
    Q_OBJECT
private slots:
    void runsAfterTheOutermostWait();
    void droppedWithItsContext();
};

// Posted before and during nested waits, from this thread and another: nothing runs while events
// are delivered inside the waits, everything runs in its order once they are over.
void TestOutsideWaits::runsAfterTheOutermostWait() {
    QObject context;
    QStringList ran;
    yol::postOutsideWaits(&context, [&] { ran << "posted outside"; });
    QCoreApplication::processEvents();
    QCOMPARE(ran, QStringList{"posted outside"});

    {
        const yol::WaitScope outer;
        QVERIFY(yol::insideWait());
        yol::postOutsideWaits(&context, [&] { ran << "in the outer wait"; });
        std::thread([&] {
            yol::postOutsideWaits(&context, [&] { ran << "from another thread"; });
        }).join();
        {
            const yol::WaitScope inner;
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        QCOMPARE(ran.size(), 1);
    }
    QVERIFY(!yol::insideWait());
    QCoreApplication::processEvents();
    QCOMPARE(ran, QStringList({"posted outside", "in the outer wait", "from another thread"}));
}

void TestOutsideWaits::droppedWithItsContext() {
    bool ran = false;
    auto context = std::make_unique<QObject>();
    {
        const yol::WaitScope wait;
        yol::postOutsideWaits(context.get(), [&] { ran = true; });
        QCoreApplication::processEvents();
        context.reset();
    }
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(TestOutsideWaits)
#include "tst_outsidewaits.moc"

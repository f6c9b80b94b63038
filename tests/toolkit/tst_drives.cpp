// Drives: the real file systems, path helpers, the drive list and its link to a folder list.
#include "DialogFolder.h"
#include "DriveFolderLink.h"
#include "DriveList.h"
#include "Drives.h"
#include "FakeDrives.h"
#include "FileSystemProbe.h"
#include "FolderList.h"
#include "MountTable.h"
#include "Paths.h"
#include "UnansweredShare.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>

class TestDrives : public QObject {
    Q_OBJECT
private slots:
    void systemRootsStartAtSlash();
    void mountTable();
    void shareThatDoesNotAnswerIsLeftOut();
    void dialogStartsAboveAShareThatDoesNotAnswer();
    void shareStillWaitedOnIsNotWaitedForAgain();
    void fileBoundOntoAFileIsNoDrive();
    void systemRootOf();
    void systemRootOfEnds_data();
    void systemRootOfEnds();
    void probeReportsErrno();
    void joinPath_data();
    void joinPath();
    void errnoTextFormat();
    void driveListSignalsEveryChange();
    void driveListAddsUnknownRoot();
    void userChoiceSignals();
    void linkMovesFolderListToRoot();
    void linkRunsForSameDrive();
    void linkUndoesFailedChange();
    void linkUndoesFailedFirstChange();
};

void TestDrives::systemRootsStartAtSlash() {
    const QStringList roots = systemDrives().roots();
    QVERIFY(!roots.isEmpty());
    QCOMPARE(roots.first(), QStringLiteral("/"));
    QCOMPARE(roots.count(QStringLiteral("/")), 1);
}

// What the kernel's table gives, escapes and all; its system mounts are told apart.
void TestDrives::mountTable() {
    const QByteArray text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
        "24 22 0:5 / /dev/shm rw - tmpfs tmpfs rw\n"
        "25 22 0:40 / /mnt/line\\040images rw - nfs4 nas:/images rw\n"
        "26 22 0:41 / /media/usb rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
        "27 22 0:42 / /net rw - autofs auto.net rw\n"
        "malformed line\n"
        "28 22 0:43 / /var/run/x rw - tmpfs tmpfs rw\n";
    const QList<MountEntry> mounts = parseMountInfo(text);
    QStringList points, system;
    for (const MountEntry& m : mounts) {
        points.append(m.point);
        if (isSystemMount(m))
            system.append(m.point);
    }
    QCOMPARE(points, (QStringList{"/", "/proc", "/dev/shm", "/mnt/line images", "/media/usb",
                                  "/net", "/var/run/x"}));
    QCOMPARE(mounts[3].type, QByteArray("nfs4"));
    QCOMPARE(system, (QStringList{"/proc", "/dev/shm", "/net", "/var/run/x"}));
}

namespace {

// roots() on a thread of its own, so that a list that never comes fails the test instead of
// hanging it.
std::optional<QStringList> rootsWithin(std::chrono::seconds bound) {
    auto answer = std::make_shared<std::promise<QStringList>>();
    std::future<QStringList> future = answer->get_future();
    std::thread([answer] { answer->set_value(systemDrives().roots()); }).detach();
    if (future.wait_for(bound) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

}  // namespace

// The settings dialog lists the drives when it opens, at the program's start: a network share
// whose server went away must not keep it from opening, then or later.
void TestDrives::shareThatDoesNotAnswerIsLeftOut() {
    const QStringList before = systemDrives().roots();
    UnansweredShare share;
    if (!share.why().isEmpty())
        QSKIP(qPrintable(share.why()));
    for (int opening = 0; opening < 2; ++opening) {
        const std::optional<QStringList> roots = rootsWithin(std::chrono::seconds(10));
        QVERIFY2(roots.has_value(), "the drive list waited for the share");
        QCOMPARE(*roots, before);
    }
}

// The last set went to a share whose server has gone since: the next set's dialog starts in the
// folder above the share, instead of holding the window while it asks the share.
void TestDrives::dialogStartsAboveAShareThatDoesNotAnswer() {
    UnansweredShare share;
    if (!share.why().isEmpty())
        QSKIP(qPrintable(share.why()));
    DialogFolder folder;
    folder.rememberFolder(share.path() + QStringLiteral("/sets"));
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> start = answer->get_future();
    std::thread([answer, folder] { answer->set_value(folder.start()); }).detach();
    QVERIFY2(start.wait_for(std::chrono::seconds(10)) == std::future_status::ready,
             "the dialog's folder waited for the share");
    QCOMPARE(start.get(), QFileInfo(share.path()).absolutePath());
}

// A share whose first look has not come back: a later look, at the next dialog's opening, counts
// it as not answering at once instead of waiting its whole bound for it again.
void TestDrives::shareStillWaitedOnIsNotWaitedForAgain() {
    UnansweredShare share;
    if (!share.why().isEmpty())
        QSKIP(qPrintable(share.why()));
    QCOMPARE(isFolderWithin(share.path(), 100), std::nullopt);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(isFolderWithin(share.path(), 10000), std::nullopt);
    QCOMPARE(fileSystemsThatAnswer({share.path()}, 100), QList<bool>{false});
    QCOMPARE(fileSystemsThatAnswer({share.path(), QDir::tempPath()}, 10000),
             (QList<bool>{false, true}));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

// A file bound onto another, as a container's /etc/hosts is, is a mount point but no drive: the
// drive list leaves it out.
void TestDrives::fileBoundOntoAFileIsNoDrive() {
    QTemporaryDir dir;
    QFile(dir.filePath("from")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("onto")).open(QIODevice::WriteOnly);
    const QByteArray onto = QFile::encodeName(dir.filePath("onto"));
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(QFile::encodeName(dir.filePath("from")).constData(), onto.constData(), nullptr,
                MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("no bind mount here: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    const auto unbound = qScopeGuard([&] { ::umount2(onto.constData(), MNT_DETACH); });
    QCOMPARE(fileSystemsThatAnswer({dir.filePath("onto")}, 5000), QList<bool>{false});
    QVERIFY(!systemDrives().roots().contains(dir.filePath("onto")));
}

void TestDrives::systemRootOf() {
    const Drives& drives = systemDrives();
    QCOMPARE(drives.rootOf(QStringLiteral("/")), QStringLiteral("/"));
    // A folder that does not exist yet belongs to the file system of the folder above it.
    QCOMPARE(drives.rootOf(QDir::tempPath() + QStringLiteral("/no/such/folder")),
             drives.rootOf(QDir::tempPath()));
    QVERIFY(drives.roots().contains(drives.rootOf(QDir::tempPath())));
}

namespace {

// rootOf on a thread of its own, so that a call that never ends fails the test instead of hanging
// it; nothing when it has not answered within five seconds.
std::optional<QString> rootOfWithin(const QString& path) {
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> future = answer->get_future();
    std::thread([answer, path] { answer->set_value(systemDrives().rootOf(path)); }).detach();
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

// Makes the process's current folder one that has been removed, as when the program is started
// from a folder deleted meanwhile, and goes back to the old one at the end.
class RemovedCurrentFolder {
public:
    RemovedCurrentFolder() : m_before(QDir::currentPath()) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
    }
    ~RemovedCurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

}  // namespace

void TestDrives::systemRootOfEnds_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("currentFolderRemoved");
    QTest::addColumn<QString>("root");
    QTest::newRow("empty") << "" << false << "/";
    QTest::newRow("empty, no current folder") << "" << true << "/";
    QTest::newRow("relative, no current folder") << "some/where" << true << "/";
    QTest::newRow("dot, no current folder") << "." << true << "/";
    QTest::newRow("deep and missing") << "/no/such/deep/folder" << false << "/";
}

void TestDrives::systemRootOfEnds() {
    QFETCH(QString, path);
    QFETCH(bool, currentFolderRemoved);
    QFETCH(QString, root);
    std::optional<RemovedCurrentFolder> removed;
    if (currentFolderRemoved) {
        removed.emplace();
        QCOMPARE(QDir::currentPath(), QString());
    }
    const std::optional<QString> answer = rootOfWithin(path);
    QVERIFY2(answer.has_value(), "rootOf did not return");
    QCOMPARE(*answer, root);
}

void TestDrives::probeReportsErrno() {
    QCOMPARE(systemDrives().probe(QStringLiteral("/")), 0);
    QCOMPARE(systemDrives().probe(QStringLiteral("/no-such-root")), ENOENT);
    QCOMPARE(folderListError(QStringLiteral("/no-such-root")), ENOENT);
}

void TestDrives::joinPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/data/ini"
                            << "a.ini"
                            << "/data/ini/a.ini";
    QTest::newRow("root gets no second separator") << "/"
                                                   << "a.ini"
                                                   << "/a.ini";
    QTest::newRow("trailing separator") << "/media/usb/"
                                        << "x"
                                        << "/media/usb/x";
    QTest::newRow("name as typed") << "/d"
                                   << " odd name"
                                   << "/d/ odd name";
}

void TestDrives::joinPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(::joinPath(folder, name), path);
}

void TestDrives::errnoTextFormat() {
    QCOMPARE(errnoText(ENOMEDIUM),
             QStringLiteral("123 : ") + QString::fromLocal8Bit(std::strerror(ENOMEDIUM)));
}

void TestDrives::driveListSignalsEveryChange() {
    FakeDrives drives;
    DriveList list(drives);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.drive(), drives.root("A"));
    QVERIFY(!list.isEditable());

    QSignalSpy changed(&list, &DriveList::driveChanged);
    list.setDrive(drives.root("B"));
    QCOMPARE(list.drive(), drives.root("B"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), drives.root("B"));
    list.setDrive(drives.root("B"));
    QCOMPARE(changed.count(), 1);
}

void TestDrives::driveListAddsUnknownRoot() {
    FakeDrives drives;
    DriveList list(drives);
    list.setDrive(QStringLiteral("/"));
    QCOMPARE(list.drive(), QStringLiteral("/"));
    QCOMPARE(list.count(), 3);
}

void TestDrives::userChoiceSignals() {
    FakeDrives drives;
    DriveList list(drives);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &DriveList::driveChanged);
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), drives.root("B"));
}

namespace {

// A drive list and a folder list joined as the dialogs join them, with the reports kept.
struct Linked {
    explicit Linked(FakeDrives& drives)
        : driveList(drives),
          link(driveList, folderList, drives, [this](const QString& text) { reports << text; }) {}

    DriveList driveList;
    FolderList folderList;
    DriveFolderLink link;
    QStringList reports;
};

}  // namespace

void TestDrives::linkMovesFolderListToRoot() {
    FakeDrives drives;
    const QString deep = drives.makeFolder("A", "prog/bin");
    Linked linked(drives);
    QCOMPARE(linked.folderList.setPath(deep), 0);
    linked.driveList.setDrive(drives.root("B"));
    QCOMPARE(linked.folderList.path(), drives.root("B"));
    QVERIFY(linked.reports.isEmpty());
}

void TestDrives::linkRunsForSameDrive() {
    FakeDrives drives;
    const QString deep = drives.makeFolder("A", "prog");
    Linked linked(drives);
    QCOMPARE(linked.folderList.setPath(deep), 0);
    QCOMPARE(linked.driveList.drive(), drives.root("A"));
    QVERIFY(linked.link.showDrive(drives.root("A")));
    QCOMPARE(linked.folderList.path(), drives.root("A"));
}

void TestDrives::linkUndoesFailedChange() {
    FakeDrives drives;
    const QString deep = drives.makeFolder("A", "prog");
    drives.setNotReady(drives.root("B"), ENOMEDIUM);
    Linked linked(drives);
    QCOMPARE(linked.folderList.setPath(deep), 0);

    linked.driveList.setDrive(drives.root("B"));
    QCOMPARE(linked.reports, QStringList{errnoText(ENOMEDIUM)});
    QCOMPARE(linked.driveList.drive(), drives.root("A"));
    // Going back is a drive change too, so the folder list ends at the root, not where it was.
    QCOMPARE(linked.folderList.path(), drives.root("A"));
}

// The first drive a dialog shows fails before the folder list has shown anything: both lists go
// to "/", and the caller learns that the drive was not reached.
void TestDrives::linkUndoesFailedFirstChange() {
    FakeDrives drives;
    drives.setNotReady(drives.root("B"), ENOMEDIUM);
    Linked linked(drives);
    QCOMPARE(linked.folderList.path(), QString());

    QVERIFY(!linked.link.showDrive(drives.root("B")));
    QCOMPARE(linked.reports, QStringList{errnoText(ENOMEDIUM)});
    QCOMPARE(linked.driveList.drive(), QStringLiteral("/"));
    QCOMPARE(linked.folderList.path(), QStringLiteral("/"));
    QVERIFY(linked.link.showDrive(drives.root("A")));
    QCOMPARE(linked.folderList.path(), drives.root("A"));
}

QTEST_MAIN(TestDrives)
#include "tst_drives.moc"

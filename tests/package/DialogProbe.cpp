// Preloaded into the unpacked program by the package test: prints what the settings-file dialog
// shows and the names the window goes by, closes the dialog, then closes the program. It reads the
// widgets through Qt's own classes and their object names only, so that the program it runs in is
// the packaged one, unchanged.
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 30000;
const QString kDialogName = QStringLiteral("frmSelectVideoConfFile");

void print(const char* key, const QString& value) {
    std::printf("%s\t%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

// The folder list's rows from the root down to its current row spell the folder it shows.
QString shownFolder(const QListWidget& folders) {
    QStringList levels;
    for (int row = 1; row <= folders.currentRow(); ++row)
        levels.append(folders.item(row)->text());
    return QLatin1Char('/') + levels.join(QLatin1Char('/'));
}

// What a desktop matches the window to its menu entry by.
void printIdentity() {
    print("desktop-file", QGuiApplication::desktopFileName());
    print("window-class", QCoreApplication::applicationName());
}

void printDialog(const QWidget& dialog) {
    print("title", dialog.windowTitle());
    const auto* folders = dialog.findChild<QListWidget*>(QStringLiteral("dirConfFile"));
    const auto* files = dialog.findChild<QListWidget*>(QStringLiteral("filConfFile"));
    if (folders == nullptr || files == nullptr) {
        print("missing", QStringLiteral("dirConfFile or filConfFile"));
        return;
    }
    print("folder", shownFolder(*folders));
    for (int row = 0; row < files->count(); ++row)
        print("file", files->item(row)->text());
}

class Probe : public QObject {
public:
    Probe() : QObject(QCoreApplication::instance()) {
        connect(&m_poll, &QTimer::timeout, this, &Probe::poll);
        m_poll.start(kPollMs);
        // The program has no other way out here: a dialog that never comes must not hold the test.
        QTimer::singleShot(kGiveUpMs, this, [] {
            std::fputs("probe: the settings-file dialog did not come up\n", stderr);
            std::_Exit(3);
        });
    }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            if (modal->objectName() != kDialogName)
                print("modal", modal->windowTitle());
            else if (!m_shown) {
                printIdentity();
                printDialog(*modal);
            }
            m_shown = m_shown || modal->objectName() == kDialogName;
            modal->close();
        } else if (m_shown) {
            QApplication::closeAllWindows();
        }
    }

    QTimer m_poll;
    bool m_shown = false;
};

void startProbe() {
    new Probe;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

// The main window's construction, layout in twips, opening and closing.
#include "frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdio>
#include <cstdlib>

#include "BusyWaits.h"
#include "Drives.h"
#include "FailureStyles.h"
#include "GrabTimeBox.h"
#include "MessageBoxes.h"
#include "SettingsFolder.h"
#include "StopSignals.h"
#include "SyncMonitor.h"
#include "SyncMonitorWindow.h"
#include "Twips.h"
#include "YolError.h"
#include "frmFileSave.h"
#include "frmSelectVideoConfFile.h"

#ifndef YOL_SETTINGS_DIR
#define YOL_SETTINGS_DIR ""
#endif
#ifndef YOL_SETTINGS_FROM_PROGRAM
#define YOL_SETTINGS_FROM_PROGRAM ""
#endif

namespace {

// The waits under the board link and both performance counters get their clock through this one
// choice, so a clock passed in with the services drives all of them.
yol::Clock& clockOf(const MainWindowServices& s) {
    return s.clock ? *s.clock : yol::steadyClock();
}

// The link's clock is a WindowWaits whatever the services hold. The constructor relies on that
// when it casts link->clock() back to one; with another clock type here, that cast would be
// undefined behaviour.
std::shared_ptr<yol::BoardLink> makeLink(const MainWindowServices& s) {
    yol::WindowSystem& windowSystem = s.windowSystem ? *s.windowSystem : yol::qtWindowSystem();
    return yol::makeBoardLink(
        std::make_shared<yol::WindowWaits>(clockOf(s), yol::busyCursorOf(s), windowSystem));
}

std::unique_ptr<YolVideo> makeBoard(const MainWindowServices& s, int board,
                                    const std::shared_ptr<yol::BoardLink>& link) {
    if (s.makeBoard)
        return s.makeBoard(board, link);
    return std::make_unique<YolVideo>(board, link);
}

// The parent owns the new widget and deletes it, so the window keeps plain pointers. Positions
// count from the parent's corner: a control inside a frame is placed relative to that frame.
template <typename W>
W* make(QWidget* parent, const char* name, double left, double top, double width, double height) {
    W* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    placeInTwips(w, left, top, width, height);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double left, double top,
              double width, double height, Qt::Alignment align = Qt::AlignLeft) {
    QLabel* l = make<QLabel>(parent, name, left, top, width, height);
    l->setText(text);
    // Callers pass the horizontal part only. setAlignment() replaces both directions, so without
    // the vertical part added here the text would move from the middle.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, double left, double top,
                    double width, double height) {
    QPushButton* b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(text);
    return b;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, double left, double top,
                 double width, double height) {
    QGroupBox* f = make<QGroupBox>(parent, name, left, top, width, height);
    f->setTitle(title);
    return f;
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name, const QString& text, double left,
                       double top, double width, double height) {
    QLineEdit* t = make<QLineEdit>(parent, name, left, top, width, height);
    t->setText(text);
    t->setAlignment(Qt::AlignRight);
    t->setReadOnly(true);
    return t;
}

QSlider* slider(QWidget* parent, const char* name, int min, int max, int value, int tick,
                double left, double top, double width, double height) {
    QSlider* s = make<QSlider>(parent, name, left, top, width, height);
    s->setOrientation(Qt::Horizontal);
    // The range must come before the value, because a QSlider clamps its value to the range it has
    // at that moment. With the default range of 0 to 99, a start value of 128 would be cut to 99
    // and stay there after the range grew to 0 to 255.
    s->setRange(min, max);
    s->setValue(value);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(tick);
    s->setSingleStep(1);
    s->setPageStep(5);
    return s;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// link has to be declared before the boards that take it, and m_services after everything that
// reads `services`, since it moves from it. For the same reason the body reads m_services only.
frmMain::frmMain(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      link(makeLink(services)),
      board0(makeBoard(services, 0, link)),
      board1(makeBoard(services, 1, link)),
      YolVideo1(*board0),
      YolVideo2(*board1),
      YolPerformanceCounter1(clockOf(services)),
      YolPerformanceCounter2(clockOf(services)),
      m_services(std::move(services)) {
    // The board waits and the window's own go through one clock, which answers the window system.
    m_waits = &static_cast<yol::WindowWaits&>(link->clock());
    m_clock = m_waits;
    // Messages and dialogs follow one pattern: an object passed in is only pointed to, so it must
    // outlive its use by the window, while a missing one is made here and owned by the window. The
    // messages come first because both default dialogs take a reference to them.
    m_messages = m_services.messages;
    if (!m_messages) {
        m_ownMessages = std::make_unique<QtMessageBoxes>();
        m_messages = m_ownMessages.get();
    }
    const Drives& drives = m_services.drives ? *m_services.drives : systemDrives();
    m_settingsDialog = m_services.settingsDialog;
    if (!m_settingsDialog) {
        // A folder named in the services is taken as it is. Otherwise the folder found from the
        // program's own place is used if it exists as a folder, and the built-in one if not.
        const QString folder = m_services.settingsFolder.isEmpty()
                                   ? fixedSettingsFolder(QCoreApplication::applicationDirPath(),
                                                         QStringLiteral(YOL_SETTINGS_FROM_PROGRAM),
                                                         QStringLiteral(YOL_SETTINGS_DIR))
                                   : m_services.settingsFolder;
        m_ownSettingsDialog = std::make_unique<frmSelectVideoConfFile>(*m_messages, drives, folder);
        m_settingsDialog = m_ownSettingsDialog.get();
    }
    m_saveDialog = m_services.saveDialog;
    if (!m_saveDialog) {
        const QString folder = m_services.programFolder.isEmpty()
                                   ? QCoreApplication::applicationDirPath()
                                   : m_services.programFolder;
        m_ownSaveDialog = std::make_unique<frmFileSave>(*m_messages, drives, folder);
        m_saveDialog = m_ownSaveDialog.get();
    }
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("YOLSample - ビデオ同時取込 for RGT40"));
    // This sets the pointers to the controls, so whatever uses a control has to run after it.
    createControls();
    createInspection();
    createPaneMenu();
    createSyncMonitor();
    connectHandlers();
}

// A window can be deleted without having been closed, so the timer and the monitor are ended here
// as well.
frmMain::~frmMain() {
    Timer1.stop();
    m_closing = true;
    closeSyncMonitor();
}

void frmMain::createControls() {
    QWidget* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Frames draw their caption on the border line, so that children placed just below the caption
    // stay clear of it.
    client->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    setCentralWidget(client);
    // At 15 twips per pixel (96 dpi) this makes 814 by 497 pixels. The positions below are laid
    // out for this size in twips.
    resize(twipsToPixels(12210, 7455, twipsPerPixel(this)));

    cmdGrab = button(client, "cmdGrab", QStringLiteral("Grab"), 1680, 60, 1215, 435);
    cmdFreerun = button(client, "cmdFreerun", QStringLiteral("Freerun"), 3000, 60, 1215, 435);
    txtGrabTime = make<GrabTimeBox>(client, "txtGrabTime", 120, 180, 1335, 315);
    txtGrabTime->setText(QStringLiteral("0ms"));
    txtGrabTime->setAlignment(Qt::AlignRight);
    QPalette timePalette = txtGrabTime->palette();
    // The colour comes from the main window's palette, not from the box's own. Given without a
    // colour group, it applies to all of them, so the box keeps the same background when the
    // window loses the focus.
    timePalette.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Window));
    txtGrabTime->setPalette(timePalette);
    checkAsync = make<QCheckBox>(client, "checkAsync", 2880, 600, 1335, 375);
    checkAsync->setText(QStringLiteral("Async"));
    Label3 =
        label(client, "Label3", QStringLiteral("トリガモード"), 120, 720, 975, 195, Qt::AlignRight);
    // Made without entries, as cboImageType is below: its current index stays -1 until some are
    // added.
    cboTrigger = make<QComboBox>(client, "cboTrigger", 1200, 660, 1575, 300);

    Frame2 = frame(client, "Frame2", QStringLiteral("ビデオオフセット"), 120, 1080, 4095, 915);
    // The slider's start value and the text of the box beside it are given separately, here and in
    // the two frames below. Whoever changes one must change the other, and the scale labels too if
    // the range changes.
    sldOffset = slider(Frame2, "sldOffset", -512, 511, 0, 32, 1200, 360, 2775, 495);
    txtOffset = readOnlyBox(Frame2, "txtOffset", QStringLiteral("0"), 240, 480, 615, 315);
    label(Frame2, "Label8", QStringLiteral("-512"), 1200, 180, 375, 195);
    // Centred on the slider: 1200 + 2775 / 2 and 2520 + 135 / 2 both give 2587.5 twips.
    label(Frame2, "Label9", QStringLiteral("0"), 2520, 180, 135, 195);
    label(Frame2, "Label10", QStringLiteral("511"), 3600, 180, 375, 195);

    Frame3 = frame(client, "Frame3", QStringLiteral("露光時間（トリガモード時のみ有効）"), 120,
                   2100, 4095, 915);
    sldExposure = slider(Frame3, "sldExposure", 1, 250, 5, 10, 1200, 360, 2775, 495);
    txtExposure = readOnlyBox(Frame3, "txtExposure", QStringLiteral("5"), 240, 480, 615, 315);
    label(Frame3, "Label7", QStringLiteral("ms"), 960, 600, 255, 195);
    label(Frame3, "Label5", QStringLiteral("1"), 1320, 180, 135, 195);
    label(Frame3, "Label6", QStringLiteral("250"), 3600, 180, 375, 195);

    // Right-aligned: it grows to the left, where the window has room, so that no face clips its
    // "H".
    Label4 = label(client, "Label4", QStringLiteral("HW２値化モード"), 0, 3180, 1335, 195,
                   Qt::AlignRight);
    cboImageType = make<QComboBox>(client, "cboImageType", 1440, 3120, 2775, 300);

    Frame1 =
        frame(client, "Frame1", QStringLiteral("ハードウェア２値化レベル"), 120, 3540, 4095, 975);
    sldBinLevel = slider(Frame1, "sldBinLevel", 0, 255, 128, 32, 1200, 420, 2775, 495);
    txtBinLevel = readOnlyBox(Frame1, "txtBinLevel", QStringLiteral("128"), 240, 540, 615, 315);
    label(Frame1, "Label11", QStringLiteral("0"), 1320, 240, 135, 195);
    label(Frame1, "Label12", QStringLiteral("255"), 3600, 240, 255, 195);

    cmdResetVideoConfFile =
        button(client, "cmdResetVideoConfFile", QStringLiteral("ビデオ設定ファイル再選択"), 1680,
               5160, 2535, 435);
    cmdSaveImage =
        button(client, "cmdSaveImage", QStringLiteral("画像ファイル保存"), 2400, 5700, 1815, 435);

    Frame4 = frame(client, "Frame4", QStringLiteral("表示サイズ"), 120, 6180, 4095, 795);
    cmdDispMinus = button(Frame4, "cmdDispMinus", QStringLiteral("－"), 240, 240, 735, 435);
    cmdDispPlus = button(Frame4, "cmdDispPlus", QStringLiteral("＋"), 1080, 240, 735, 435);
    cmdDisp1 = button(Frame4, "cmdDisp1", QStringLiteral("x1"), 2280, 240, 735, 435);
    cmdDispFull = button(Frame4, "cmdDispFull", QStringLiteral("Full"), 3120, 240, 735, 435);
    chkAScope = make<QCheckBox>(client, "chkAScope", 240, 7080, 2295, 255);
    chkAScope->setText(QStringLiteral("AScope"));

    // The panes form a grid with gaps of 120 twips: 4320 + 3840 + 120 = 8280 across and 60 + 3600
    // + 120 = 3780 down. They end at 12120 and 7380, just inside the window's 12210 by 7455, so
    // larger panes need a larger window.
    YolDisplayEx1 = make<YolDisplayEx>(client, "YolDisplayEx1", 4320, 60, 3840, 3600);
    YolDisplayEx2 = make<YolDisplayEx>(client, "YolDisplayEx2", 8280, 60, 3840, 3600);
    YolDisplayEx3 = make<YolDisplayEx>(client, "YolDisplayEx3", 4320, 3780, 3840, 3600);
    YolDisplayEx4 = make<YolDisplayEx>(client, "YolDisplayEx4", 8280, 3780, 3840, 3600);

    Timer1.setObjectName(QStringLiteral("Timer1"));
}

void frmMain::load() {
    // Set before the window is shown: a close that comes before the boards are open then skips
    // their Close(), and the two buttons cannot be clicked before InitVideo() has begun.
    blnVideoOpen = false;
    cmdGrab->setEnabled(false);
    cmdFreerun->setEnabled(false);
    show();
    InitVideo();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Set first, also when this close is put off below, so that the code unwinding from the wait
    // already finds the window closing.
    m_closing = true;
    Timer1.stop();
    if (m_waits->waiting()) {
        // A handler waits on this thread, inside a board's call: the capture ends first and
        // unwinds without a message, and the close comes back once the handler has returned.
        m_waits->abandon();
        event->ignore();
        // A direct close() would find the same wait still on and enter this branch again, so the
        // call is left to the event loop. With the window as its context, it is dropped if the
        // window is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    // No wait is on from here, so the boards can be closed. The recording and the monitor end
    // before them.
    stopRecording();
    closeSyncMonitor();
    yol::guarded(*m_messages, this, "Form_Unload", [&] {
        if (blnVideoOpen) {
            YolVideo1.Close();
            YolVideo2.Close();
        }
    });
    event->accept();
}

// Takes much the same steps as closeEvent(), but cannot put them off until a wait is over, and
// shows no message. It returns to its caller only where the services supply exitProgram.
void frmMain::endBySignal(int signal) {
    m_closing = true;
    Timer1.stop();
    stopRecording();
    // A set half saved would leave neither the old files nor the new ones whole.
    if (m_setRecording)
        m_setRecording->finishSaving();
    closeSyncMonitor();
    // Inside a board's call the boards stay as they are: the process's end releases them.
    if (blnVideoOpen && !m_waits->waiting()) {
        // Each board has its own try, so that a YolError from the first does not keep the second
        // from closing. The error is dropped, as the program is ending anyway.
        for (YolVideo* board : {&YolVideo1, &YolVideo2})
            try {
                board->Close();
            } catch (const YolError&) {
            }
        // Matters where exitProgram returns: a later closeEvent() then does not close the boards
        // again.
        blnVideoOpen = false;
    }
    std::fprintf(stderr, "yolsample: stopped by %s\n", yol::stopSignalName(signal));
    std::fflush(stderr);
    if (m_services.exitProgram) {
        // The shell's convention for a process ended by a signal: SIGHUP (1) gives 129, SIGINT (2)
        // 130 and SIGTERM (15) 143.
        m_services.exitProgram(128 + signal);
        return;
    }
    // Not back into the dialog or the wait it came from: those would go on with a window that
    // has let its boards go.
    std::fflush(nullptr);
    // Runs no destructors and no exit handlers, ~frmMain() included, which is why the C streams
    // are flushed just before.
    std::_Exit(128 + signal);
}

// An empty detail writes nothing, so showBoardError() can pass its own on unchecked. A line goes
// to one place only: the services' errorLog if there is one, otherwise stderr.
void frmMain::logErrorLine(int32_t code, const QString& detail) {
    if (detail.isEmpty())
        return;
    // Both values go into one arg() call on purpose. In a chain of two calls, a "%1" inside the
    // detail, from a file name for instance, would take the code's place.
    const QString line = QStringLiteral("yolsample: %1 (%2)").arg(detail, plainDecimal(code));
    if (m_services.errorLog) {
        m_services.errorLog(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void frmMain::showBoardError(const QString& text, int32_t code, const QString& detail) {
    // Logged before the box opens, so that the line is out while the box still waits for the user.
    // The box gets only the text; a code the user should see has to be part of it.
    logErrorLine(code, detail);
    m_messages->show(this, text, QStringLiteral("エラー"), MessageIcon::Warning);
}

// The main window: owns the capture components and the capture state, carries every command and
// setting control; its opening starts capture and its closing ends the program.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <vector>

#include "FrameSet.h"
#include "MainWindowServices.h"
#include "PaneInspector.h"
#include "SharedView.h"
#include "TickTimer.h"
#include "WindowRecording.h"
#include "WindowWaits.h"
#include "YolDisplayEx.h"
#include "YolFileAccess.h"
#include "YolImage.h"
#include "YolPerformanceCounter.h"
#include "YolVideo.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace yol {
class SyncMonitor;
class SyncMonitorWindow;
}  // namespace yol
class QPushButton;
class QSlider;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: the program's entry, run once.
    void load();
    // A stop signal (SIGTERM, Ctrl-C, SIGHUP): from wherever the window is, a dialog open or a
    // capture under way, the recording's queue and the monitor's log are written out, the boards
    // are closed unless a call into them is under way, and the program ends with 128 + `signal`.
    void endBySignal(int signal);
    // Beside a message box, one line on the error log, "yolsample: {detail} ({code})", where the
    // failing step said more than the box does; nothing for an empty `detail`.
    void logErrorLine(int32_t code, const QString& detail);

    // Private routines of the window, public so that tests can call them.
    void InitVideo();
    int32_t GrabAll(int32_t timeout);
    void ShowImages();

    // Handlers.
    void cmdGrab_Click();
    void cmdFreerun_Click();
    void Timer1_Timer();
    void cmdResetVideoConfFile_Click();
    void cboTrigger_Click();
    void cboImageType_Click();
    void sldExposure_Scroll();
    void sldOffset_Scroll();
    void sldBinLevel_Scroll();
    void cmdDisp1_Click();
    void cmdDispFull_Click();
    void cmdDispMinus_Click();
    void cmdDispPlus_Click();
    void chkAScope_Click();
    void cmdSaveImage_Click();
    void Form_Resize();

    // The panes' right-click menu: the sync monitor, and saving and recording whole sets.
    void toggleSyncMonitor();
    void saveShownSet();
    void startRecording();
    void stopRecording();
    // The sync monitor, fed with every set-up and capture; its window, while it exists.
    yol::SyncMonitor& syncMonitor() const { return *m_syncMonitor; }
    yol::SyncMonitorWindow* syncMonitorWindow() const { return m_monitorWindow; }
    // While recording: the sets written and those the recording dropped so far.
    bool isRecording() const;
    int64_t recordedSets() const;
    int64_t droppedSets() const;

    // Those told of every set-up and capture of both boards; not owned.
    void addFrameSetObserver(yol::FrameSetObserver* observer);
    void removeFrameSetObserver(yol::FrameSetObserver* observer);
    // The four pages the panes show now, with their frame data.
    yol::FrameSet shownSet() const;
    // Whether the panes show one capture's four pages: not after a capture that failed on one
    // board, which shows the other board's newer pages beside the older ones.
    bool showsOneSet() const { return m_showsOneSet; }

    // Capture state.
    bool blnVideoOpen = false;
    QString strConfFilePath;
    short intFreerunState = 0;

    // Components.
    std::shared_ptr<yol::BoardLink> link;
    // Declared after the link and before the references below, which are bound to these two
    // objects for the window's whole life. Replacing a board would leave its reference dangling.
    std::unique_ptr<YolVideo> board0;
    std::unique_ptr<YolVideo> board1;
    YolVideo& YolVideo1;
    YolVideo& YolVideo2;
    YolImage YolImage1;
    YolImage YolImage2;
    // Both counters are built on the window's one clock, so a clock given by a test drives them
    // together.
    YolPerformanceCounter YolPerformanceCounter1;
    YolPerformanceCounter YolPerformanceCounter2;
    YolFileAccess YolFileAccess1;
    TickTimer Timer1;

    // Controls.
    QPushButton* cmdGrab = nullptr;
    QPushButton* cmdFreerun = nullptr;
    QLineEdit* txtGrabTime = nullptr;
    QCheckBox* checkAsync = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cboTrigger = nullptr;
    QGroupBox* Frame2 = nullptr;
    QSlider* sldOffset = nullptr;
    QLineEdit* txtOffset = nullptr;
    QGroupBox* Frame3 = nullptr;
    QSlider* sldExposure = nullptr;
    QLineEdit* txtExposure = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboImageType = nullptr;
    QGroupBox* Frame1 = nullptr;
    QSlider* sldBinLevel = nullptr;
    QLineEdit* txtBinLevel = nullptr;
    QPushButton* cmdResetVideoConfFile = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* cmdDispMinus = nullptr;
    QPushButton* cmdDispPlus = nullptr;
    QPushButton* cmdDisp1 = nullptr;
    QPushButton* cmdDispFull = nullptr;
    QCheckBox* chkAScope = nullptr;
    YolDisplayEx* YolDisplayEx1 = nullptr;
    YolDisplayEx* YolDisplayEx2 = nullptr;
    YolDisplayEx* YolDisplayEx3 = nullptr;
    YolDisplayEx* YolDisplayEx4 = nullptr;
    // The panes' right-click menu and its items, in this order; actSyncMonitor also answers F2 in
    // the window.
    QMenu* paneMenu = nullptr;
    QAction* actSyncMonitor = nullptr;
    QAction* actSaveSet = nullptr;
    QAction* actRecordStart = nullptr;
    QAction* actRecordStop = nullptr;

    // Upper row first, left to right, then the lower row. The pointers are null until
    // createControls has run.
    std::array<YolDisplayEx*, 4> panes() const {
        return {YolDisplayEx1, YolDisplayEx2, YolDisplayEx3, YolDisplayEx4};
    }
    // The pan and A-scope row that the four panes share.
    const yol::SharedView& sharedView() const { return *m_view; }
    MessageBoxes& messages() const { return *m_messages; }
    // The clock of the window's waits, which answer the window system while they last.
    yol::Clock& clock() const { return *m_clock; }
    // True from the start of closing; long-running work can poll it to stop early.
    bool isClosing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void createControls();
    void createInspection();
    void connectHandlers();
    void setUpBoards();
    void fillSettingControls();
    // A board's failure: the line that says what the board tells of it (when it tells anything)
    // on the error log, then the box.
    void showBoardError(const QString& text, int32_t code, const QString& detail);
    void stopFreerunControls();
    void followSetUp();
    void createPaneMenu();
    void createSyncMonitor();
    void closeSyncMonitor();
    void tellSetUpStarting();
    void tellSetUpEnded(bool ok);
    void tellSetCaptured();
    void tellCaptureFailed(int32_t code);
    WindowRecording& setRecording();
    int32_t abandonCapture();

    MainWindowServices m_services;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<SettingsFileDialog> m_ownSettingsDialog;
    std::unique_ptr<SaveFileDialog> m_ownSaveDialog;
    MessageBoxes* m_messages = nullptr;
    SettingsFileDialog* m_settingsDialog = nullptr;
    SaveFileDialog* m_saveDialog = nullptr;
    std::unique_ptr<yol::SharedView> m_view;
    // Destroyed before the view it acts on.
    std::unique_ptr<yol::PaneInspector> m_inspector;
    yol::WindowWaits* m_waits = nullptr;  // the link's clock
    yol::Clock* m_clock = nullptr;
    bool m_inTick = false;
    bool m_lastCaptureWhole = true;
    bool m_showsOneSet = true;
    bool m_closing = false;
    bool m_shownOnce = false;
    std::vector<yol::FrameSetObserver*> m_setObservers;
    std::unique_ptr<WindowRecording> m_setRecording;
    std::unique_ptr<yol::SyncMonitor> m_syncMonitor;
    yol::SyncMonitorWindow* m_monitorWindow = nullptr;  // a child window, made when first opened
    QString m_captureFailureDetail;  // what the board said of the last capture that failed
    QSize m_laidOutFor;              // the outer size the panes were last laid out for
};

// The sync monitor's window: a non-modal window over the main window that shows the monitor's
// figures, at most ten times a second and only while it is visible and not minimised, and starts
// and stops the timing log.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "SyncMonitor.h"

class ElidedLabel;
class MessageBoxes;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace yol {

class LogFileDialog;
class SkewChart;
class SyncMonitorTable;

// What the window shows beside the monitor's figures, read at each refresh.
struct SyncMonitorContext {
    std::function<QString()> settingsFile;
    std::function<double()> zoom;
    // Sets recorded and dropped while recording; nothing while not.
    std::function<std::optional<std::pair<int64_t, int64_t>>()> recording;
    MessageBoxes* messages = nullptr;
    LogFileDialog* logDialog = nullptr;  // null: the Qt dialog
    // Beside a box, one line on the error log: the code and "{file}: {reason}".
    std::function<void(int32_t code, const QString& detail)> errorLine;
};

class SyncMonitorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 200;

    SyncMonitorWindow(SyncMonitor& monitor, SyncMonitorContext context, QWidget* parent);

    // The handlers of the window's buttons.
    void cmdReset_Click();
    void cmdLogStart_Click();
    void cmdLogStop_Click();
    // The program ends: the log ends, its last lines written, and a write that fails is told on
    // stderr alone, where no box can come.
    void endLogQuietly();

    // Shows the figures now, whether they changed or not.
    void refresh();
    int refreshes() const { return m_refreshes; }

    SyncMonitorTable& table() const { return *m_table; }
    QTableView* tableView = nullptr;
    QLabel* lblSkew = nullptr;
    QLabel* lblTolerance = nullptr;
    QLabel* lblRecording = nullptr;
    ElidedLabel* lblSource = nullptr;  // the settings file, which may be a long path
    SkewChart* chart = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdLogStart = nullptr;
    QPushButton* cmdLogStop = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void followTimer();
    void followLogging();
    void showLogFailure(const QString& reason);
    void logFailureLine(const QString& reason);
    QString contextText() const;

    SyncMonitor& m_monitor;
    SyncMonitorContext m_context;
    SyncMonitorTable* m_table = nullptr;
    QTimer* m_timer = nullptr;
    uint64_t m_shownRevision = ~uint64_t(0);
    QString m_shownContext;
    QString m_logPath;  // of the log started last
    int m_refreshes = 0;
};

}  // namespace yol

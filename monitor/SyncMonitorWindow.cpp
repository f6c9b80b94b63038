// The sync monitor's window; see SyncMonitorWindow.h.
#include "SyncMonitorWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ElidedLabel.h"
#include "ErrorCodes.h"
#include "LogFileDialog.h"
#include "MessageBoxes.h"
#include "NumberText.h"
#include "SkewChart.h"
#include "SyncMonitorTable.h"
#include "SyncMonitorTexts.h"

namespace yol {

// Shows the monitor's figures in a table, some lines and a chart, and lets the user reset them and
// start or stop a log. Show, hide and window state events reach followTimer(), which runs the
// timer only while the window can be seen; each timeout calls tick(), which leads to refresh()
// when something shown may have changed. Logging is driven by the monitor: its signals set the
// buttons through followLogging() and report failed writes through showLogFailure(). A file that
// cannot be opened takes the same path to the error line and the box.
SyncMonitorWindow::SyncMonitorWindow(SyncMonitor& monitor, SyncMonitorContext context,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_monitor(monitor), m_context(std::move(context)) {
    setObjectName(QStringLiteral("frmSyncMonitor"));
    setWindowTitle(QStringLiteral("同期モニタ"));

    m_table = new SyncMonitorTable(this);
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tblChannels"));
    tableView->setModel(m_table);
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setFocusPolicy(Qt::NoFocus);
    // Columns sized once, for their titles and the widest figure they will hold: a table that
    // fits itself to its contents measures every cell at every change.
    const QFontMetrics figures(tableView->font());
    const QFontMetrics headings(tableView->horizontalHeader()->font());
    const QStringList titles = monitorColumnTitles();
    for (int c = 0; c < titles.size(); ++c) {
        const int wide = std::max(headings.horizontalAdvance(titles[c]),
                                  figures.horizontalAdvance(QStringLiteral("-99999999")));
        tableView->setColumnWidth(c, wide + 16);
    }
    // With fixed sections the user cannot drag a column wider, which would break the minimum width
    // worked out from their total below.
    tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto label = [this](const char* name) {
        QLabel* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblSkew = label("lblSkew");
    lblTolerance = label("lblTolerance");
    lblRecording = label("lblRecording");
    lblSource = new ElidedLabel(this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    chart = new SkewChart(this);
    chart->setObjectName(QStringLiteral("chtSkew"));

    const auto button = [this](const char* name, const QString& text) {
        QPushButton* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdReset = button("cmdReset", QStringLiteral("リセット"));
    cmdLogStart = button("cmdLogStart", QStringLiteral("ログ開始..."));
    cmdLogStop = button("cmdLogStop", QStringLiteral("ログ停止"));
    connect(cmdReset, &QPushButton::clicked, this, &SyncMonitorWindow::cmdReset_Click);
    connect(cmdLogStart, &QPushButton::clicked, this, &SyncMonitorWindow::cmdLogStart_Click);
    connect(cmdLogStop, &QPushButton::clicked, this, &SyncMonitorWindow::cmdLogStop_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch();
    buttons->addWidget(cmdLogStart);
    buttons->addWidget(cmdLogStop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tableView);
    layout->addWidget(lblSkew);
    layout->addWidget(lblTolerance);
    layout->addWidget(chart, 1);
    layout->addWidget(lblSource);
    layout->addWidget(lblRecording);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    // At 200 ms the window refreshes at most five times a second by itself. The timer is not
    // started here but by followTimer(), once the window is shown.
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, &SyncMonitorWindow::tick);
    connect(&m_monitor, &SyncMonitor::loggingChanged, this, &SyncMonitorWindow::followLogging);
    connect(&m_monitor, &SyncMonitor::logWriteFailed, this,
            [this] { showLogFailure(m_monitor.logFailureReason()); });
    // The monitor may already be logging when the window is made, so the buttons take its state
    // now instead of waiting for a signal.
    followLogging();
    // Gives the labels their first texts before sizeHint() measures them below.
    refresh();
    // Four rows never scroll: the table is as tall as they are, the chart takes the rest. Nor do
    // its columns: the window is at least as wide as they are, so that no right-aligned figure
    // loses its last digits.
    int rows = 0;
    for (int r = 0; r < Channels; ++r)
        rows += tableView->rowHeight(r);
    tableView->setFixedHeight(tableView->horizontalHeader()->sizeHint().height() + rows +
                              2 * tableView->frameWidth());
    // length() is the sum of the column widths, so they have to be set before this.
    tableView->setMinimumWidth(tableView->verticalHeader()->sizeHint().width() +
                               tableView->horizontalHeader()->length() +
                               2 * tableView->frameWidth());
    resize(sizeHint().expandedTo(QSize(640, 420)));
}

// Refreshes at once, so that the click shows its effect without waiting for the next tick.
void SyncMonitorWindow::cmdReset_Click() {
    m_monitor.model().reset();
    refresh();
}

void SyncMonitorWindow::cmdLogStart_Click() {
    LogFileDialog& dialog = m_context.logDialog ? *m_context.logDialog : qtLogFileDialog();
    const QString path = dialog.askLogFile(this);
    if (path.isEmpty())
        return;
    // Kept before the file is opened, because logFailureLine() names this path even when the
    // opening fails.
    m_logPath = path;
    QString reason;
    std::unique_ptr<QIODevice> file = TimingLog::openFile(path, &reason);
    if (!file) {
        showLogFailure(reason);
        return;
    }
    // The monitor takes over the file. The buttons are not touched here; they change when
    // loggingChanged reaches followLogging().
    m_monitor.startLog(std::move(file));
}

// The same box whether the log's file could not be opened or a write to it failed.
void SyncMonitorWindow::showLogFailure(const QString& reason) {
    // Comes before the box and does not depend on it: with no message boxes in the context, this
    // line is the only report.
    logFailureLine(reason);
    if (m_context.messages)
        m_context.messages->show(this,
                                 QStringLiteral("ログの書込みに失敗しました｡ (%1)")
                                     .arg(plainDecimal(err::FileWriteFailed)),
                                 QStringLiteral("エラー"), MessageIcon::Warning);
}

void SyncMonitorWindow::cmdLogStop_Click() {
    m_monitor.stopLog();
}

// A true result is taken as a failed write, and its reason goes to the error line without the box
// of showLogFailure().
void SyncMonitorWindow::endLogQuietly() {
    if (m_monitor.stopLogQuietly())
        logFailureLine(m_monitor.logFailureReason());
}

// Beside the box, which names nothing, the file and why.
void SyncMonitorWindow::logFailureLine(const QString& reason) {
    if (m_context.errorLine && !reason.isEmpty())
        m_context.errorLine(err::FileWriteFailed, QStringLiteral("%1: %2").arg(
                                                      QDir::toNativeSeparators(m_logPath), reason));
}

// Exactly one of the two buttons is enabled at a time, so a second log cannot be started by a
// click while one runs.
void SyncMonitorWindow::followLogging() {
    cmdLogStart->setEnabled(!m_monitor.logging());
    cmdLogStop->setEnabled(m_monitor.logging());
}

// Serves both as the text shown and as the value tick() compares to notice a new settings file or
// zoom. Without callbacks it falls back to "-" and a zoom of 1. Four significant digits are kept,
// so a zoom of 1.25 reads "1.25" and a change beyond the fourth digit causes no refresh.
QString SyncMonitorWindow::contextText() const {
    const QString file = m_context.settingsFile ? m_context.settingsFile() : QString();
    const double zoom = m_context.zoom ? m_context.zoom() : 1.0;
    return QStringLiteral("設定ファイル %1   表示倍率 %2")
        .arg(file.isEmpty() ? QStringLiteral("-") : file, QString::number(zoom, 'g', 4));
}

void SyncMonitorWindow::refresh() {
    // One snapshot feeds the table, both lines and the chart's tolerance, so that they agree with
    // each other.
    const MonitorFigures figures = m_monitor.model().figures();
    m_table->show(figures);
    lblSkew->setText(skewLine(figures));
    lblTolerance->setText(toleranceLine(figures));
    chart->show(m_monitor.model().chart(), figures.toleranceUs);
    m_shownContext = contextText();
    lblSource->setFullText(m_shownContext);
    // The empty optional is spelled out because both branches of the conditional need a common
    // type.
    const auto recording =
        m_context.recording ? m_context.recording() : std::optional<std::pair<int64_t, int64_t>>();
    lblRecording->setVisible(recording.has_value());
    if (recording)
        lblRecording->setText(recordingLine(recording->first, recording->second));
    m_shownRevision = m_monitor.model().revision();
    ++m_refreshes;
}

// While recording, every tick refreshes, since the recorded and dropped counts do not raise the
// model's revision. When recording ends, the label is still visible and differs from the new
// state, which brings one last refresh to hide it. isVisibleTo() asks whether the label itself was
// hidden, whatever the state of the window.
void SyncMonitorWindow::tick() {
    const bool recording = m_context.recording && m_context.recording().has_value();
    if (m_monitor.model().revision() == m_shownRevision && contextText() == m_shownContext &&
        recording == lblRecording->isVisibleTo(this) && !recording)
        return;
    refresh();
}

void SyncMonitorWindow::followTimer() {
    const bool live = isVisible() && !isMinimized();
    // A timer already running is left alone, so that repeated events do not restart its interval.
    // The refresh comes first because the figures may have moved on while the timer stood still.
    if (live && !m_timer->isActive()) {
        refresh();
        m_timer->start();
    } else if (!live) {
        m_timer->stop();
    }
}

void SyncMonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followTimer();
}

// Hiding stops the refreshes only; a running log goes on until it is stopped or the window is
// closed.
void SyncMonitorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followTimer();
}

void SyncMonitorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A minimised window still counts as visible in Qt, so the state change is what stops and
    // restarts the timer here.
    if (event->type() == QEvent::WindowStateChange)
        followTimer();
}

void SyncMonitorWindow::closeEvent(QCloseEvent* event) {
    // The log belongs to the window that started it: closing it ends the log, its lines written.
    m_monitor.stopLog();
    QWidget::closeEvent(event);
}

}  // namespace yol

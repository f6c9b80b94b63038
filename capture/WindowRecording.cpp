// The window's saving of whole sets and its recording; see WindowRecording.h.
#include "WindowRecording.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <limits>

#include "BusyCursor.h"
#include "ErrorCodes.h"
#include "MessageBoxes.h"
#include "NumberText.h"
#include "OutsideWaits.h"
#include "SetSaving.h"
#include "frmMain.h"

WindowRecording::WindowRecording(frmMain& window, MessageBoxes& messages, BusyCursor& busy,
                                 SetRecordingDialogs* dialogs, WriterMaker makeWriter,
                                 const yol::SetSaveSteps* saveSteps)
    : m_window(window),
      m_messages(messages),
      m_busy(busy),
      m_dialogs(dialogs),
      m_makeWriter(std::move(makeWriter)),
      m_ownSaveSteps(saveSteps ? yol::SetSaveSteps{} : yol::fileSystemSteps()),
      m_saveSteps(saveSteps ? saveSteps : &m_ownSaveSteps) {
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtSetRecordingDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
}

WindowRecording::~WindowRecording() {
    if (m_recorder)
        m_recorder->finish();
}

void WindowRecording::showError(const QString& text) {
    m_messages.show(&m_window, text, QStringLiteral("エラー"), MessageIcon::Warning);
}

void WindowRecording::saveShownSet() {
    // Saved under one name, the four files would pass for one capture.
    if (!m_window.showsOneSet()) {
        showError(
            QStringLiteral("表示中の4画面は取込エラーのため同じ取込のものではありません。\n"
                           "次の取込の後で保存してください。"));
        return;
    }
    // Taken before the dialog: free-run goes on behind it, and these copies stay as they are.
    const yol::FrameSet set = m_window.shownSet();
    const std::optional<SetBaseChoice> choice = m_dialogs->askSetBase(&m_window);
    if (!choice || m_window.isClosing())
        return;
    const auto failure = saveAnswering(set, *choice);
    if (failure && !m_window.isClosing() && !failure->reason.isEmpty())
        m_window.logErrorLine(
            failure->code,
            QStringLiteral("%1: %2").arg(QFileInfo(choice->base).dir().filePath(failure->fileName),
                                         failure->reason));
    if (failure && !m_window.isClosing())
        showError(QStringLiteral("保存に失敗しました: %1 (%2)")
                      .arg(failure->fileName, plainDecimal(failure->code)));
}

// Four large pages as PNG, or a slow share, take seconds: the window answers meanwhile, as while
// a recording's queue is written out (a close then closes it once the set is saved whole).
std::optional<yol::SetSaveFailure> WindowRecording::saveAnswering(const yol::FrameSet& set,
                                                                  const SetBaseChoice& choice) {
    const BusyScope busy(m_busy);
    auto saving = std::async(std::launch::async, [&] {
        return yol::saveSetWhole(set.pages, choice.base, choice.format, *m_saveSteps);
    });
    m_saving = &saving;
    waitAnswering(
        [&](SteadyTime until) { return saving.wait_until(until) == std::future_status::ready; });
    m_saving = nullptr;
    return saving.get();
}

void WindowRecording::finishSaving() const {
    if (m_saving)
        m_saving->wait();
}

void WindowRecording::start() {
    if (isRecording())
        return;
    const QString folder = m_dialogs->askRecordingFolder(&m_window);
    if (folder.isEmpty() || m_window.isClosing())
        return;
    yol::SetRecorder::Options options;
    if (m_makeWriter)
        options.writer = m_makeWriter();
    auto recorder = std::make_unique<yol::SetRecorder>(std::move(options));
    const yol::SetRecorder* which = recorder.get();
    // Told on the writer's thread; the window hears of it on its own, outside its waits, since
    // the box that follows must take the user's click.
    recorder->onFailure = [this, which](const QString& reason) {
        yol::postOutsideWaits(this, [this, which, reason] { failed(which, reason); });
    };
    if (const QString failure = recorder->start(folder); !failure.isEmpty()) {
        showError(QStringLiteral("記録を開始できませんでした: %1 (%2)")
                      .arg(failure, plainDecimal(yol::err::FileWriteFailed)));
        return;
    }
    m_recorder = std::move(recorder);
    m_window.addFrameSetObserver(this);
    showRecording(true);
}

void WindowRecording::stop() {
    if (!m_active)
        return;
    m_window.removeFrameSetObserver(this);
    {
        BusyScope busy(m_busy);
        m_recorder->closeQueue();
        awaitWritten();
        m_recorder->finish();
    }
    showRecording(false);
    // A write that fails while the queue is written out at the window's end has no box to come
    // to; otherwise failed() shows it, once this has returned.
    if (const QString failure = m_recorder->failure(); !failure.isEmpty() && m_window.isClosing())
        m_window.logErrorLine(yol::err::FileWriteFailed,
                              QStringLiteral("recording stopped: %1").arg(failure));
}

// A slow disk can take long to take a full queue: meanwhile the window answers the window system
// through its waits (a close then only ends this wait; the queue is still written whole).
void WindowRecording::awaitWritten() {
    waitAnswering([&](SteadyTime until) { return m_recorder->waitWritten(until); });
}

void WindowRecording::waitAnswering(const std::function<bool(SteadyTime until)>& doneBy) {
    yol::Clock& clock = m_window.clock();
    clock.waitForEvent(std::numeric_limits<double>::infinity(),
                       [&](double untilMs) { return doneBy(clock.steadyTimeOf(untilMs)); });
}

void WindowRecording::failed(const yol::SetRecorder* recorder, const QString& reason) {
    // Also after a stop: the write that failed may have been one of the queue's last.
    if (recorder != m_recorder.get())
        return;
    stop();
    if (!m_window.isClosing())
        showError(QStringLiteral("記録を停止しました: %1 (%2)")
                      .arg(reason, plainDecimal(yol::err::FileWriteFailed)));
}

bool WindowRecording::isRecording() const {
    return m_active;
}

int64_t WindowRecording::recordedSets() const {
    return m_recorder ? m_recorder->recordedSets() : 0;
}

int64_t WindowRecording::droppedSets() const {
    return m_recorder ? m_recorder->droppedSets() : 0;
}

void WindowRecording::setCaptured(const yol::FrameSet& set) {
    if (m_recorder)
        m_recorder->record(set);
}

void WindowRecording::showRecording(bool on) {
    m_active = on;
    m_window.actRecordStart->setEnabled(!on);
    m_window.actRecordStop->setEnabled(on);
    for (YolDisplayEx* pane : m_window.panes())
        pane->SetRecordingMark(on);
}

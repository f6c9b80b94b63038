// The window's saving of whole sets and its recording: the panes' marks, the menu items' states,
// the busy cursor while the queue is written out, and the box when a write fails.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "FrameSet.h"
#include "PageFileWriter.h"
#include "SetRecorder.h"
#include "SetRecordingDialogs.h"
#include "SetSaving.h"

class BusyCursor;
class MessageBoxes;
class frmMain;

class WindowRecording final : public QObject, public yol::FrameSetObserver {
    Q_OBJECT
public:
    using WriterMaker = std::function<std::unique_ptr<yol::PageFileWriter>()>;
    // `dialogs`, `makeWriter` and `saveSteps` may be empty for the real ones.
    WindowRecording(frmMain& window, MessageBoxes& messages, BusyCursor& busy,
                    SetRecordingDialogs* dialogs, WriterMaker makeWriter,
                    const yol::SetSaveSteps* saveSteps = nullptr);
    ~WindowRecording() override;

    // Asks for a base name and saves the set the panes show.
    void saveShownSet();
    // Asks for a folder and records every set from then on.
    void start();
    // Writes out what is queued and ends the recording; nothing when not recording.
    void stop();
    // Returns once a set being saved is saved whole (the program is about to end).
    void finishSaving() const;

    bool isRecording() const;
    // Of the current or the last recording.
    int64_t recordedSets() const;
    int64_t droppedSets() const;

    void setUpStarting() override { stop(); }
    void setCaptured(const yol::FrameSet& set) override;

private:
    void showRecording(bool on);
    void awaitWritten();
    using SteadyTime = std::chrono::steady_clock::time_point;
    // Waits without bound, the window answering meanwhile, until `doneBy` (which blocks until
    // `until` at the latest) reports another thread's work done.
    void waitAnswering(const std::function<bool(SteadyTime until)>& doneBy);
    std::optional<yol::SetSaveFailure> saveAnswering(const yol::FrameSet& set,
                                                     const SetBaseChoice& choice);
    void failed(const yol::SetRecorder* recorder, const QString& reason);
    void showError(const QString& text);

    frmMain& m_window;
    MessageBoxes& m_messages;
    BusyCursor& m_busy;
    std::unique_ptr<SetRecordingDialogs> m_ownDialogs;
    SetRecordingDialogs* m_dialogs;
    WriterMaker m_makeWriter;
    yol::SetSaveSteps m_ownSaveSteps;
    const yol::SetSaveSteps* m_saveSteps;
    const std::future<std::optional<yol::SetSaveFailure>>* m_saving = nullptr;
    std::unique_ptr<yol::SetRecorder> m_recorder;  // the current or the last recording
    bool m_active = false;
};

// Saving the set the panes show in one step, and recording every captured set.
#include "BusyWaits.h"
#include "frmMain.h"

// Passes the window's save and record commands to one WindowRecording, made at the first save or
// start. Stopping and the state queries do not make it: until it exists nothing is recording and
// both counts are 0, so they can be called at any time.
WindowRecording& frmMain::setRecording() {
    if (!m_setRecording)
        m_setRecording = std::make_unique<WindowRecording>(
            *this, *m_messages, yol::busyCursorOf(m_services), m_services.setDialogs,
            m_services.makeRecordingWriter, m_services.setSaveSteps);
    return *m_setRecording;
}

void frmMain::saveShownSet() {
    setRecording().saveShownSet();
}

void frmMain::startRecording() {
    setRecording().start();
}

void frmMain::stopRecording() {
    if (m_setRecording)
        m_setRecording->stop();
}

bool frmMain::isRecording() const {
    return m_setRecording && m_setRecording->isRecording();
}

int64_t frmMain::recordedSets() const {
    return m_setRecording ? m_setRecording->recordedSets() : 0;
}

int64_t frmMain::droppedSets() const {
    return m_setRecording ? m_setRecording->droppedSets() : 0;
}

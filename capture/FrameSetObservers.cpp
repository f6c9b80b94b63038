// Telling observers of every set-up and capture of both boards, and the set the panes show.
#include <algorithm>

#include "frmMain.h"

void frmMain::addFrameSetObserver(yol::FrameSetObserver* observer) {
    // An observer added twice is kept once, so it is told of each event once.
    if (std::find(m_setObservers.begin(), m_setObservers.end(), observer) == m_setObservers.end())
        m_setObservers.push_back(observer);
}

void frmMain::removeFrameSetObserver(yol::FrameSetObserver* observer) {
    std::erase(m_setObservers, observer);
}

namespace {
// An observer may leave the list while it is told (a recording that stops on a failed write).
template <typename F>
void tell(const std::vector<yol::FrameSetObserver*>& list, F&& what) {
    // The copy keeps the loop valid while observers come and go. The search in the live list skips
    // one that has left since, and one added meanwhile is first told of the next event.
    const std::vector<yol::FrameSetObserver*> observers = list;
    for (yol::FrameSetObserver* o : observers)
        if (std::find(list.begin(), list.end(), o) != list.end())
            what(*o);
}
}  // namespace

void frmMain::tellSetUpStarting() {
    tell(m_setObservers, [](yol::FrameSetObserver& o) { o.setUpStarting(); });
}

void frmMain::tellSetUpEnded(bool ok) {
    tell(m_setObservers, [ok](yol::FrameSetObserver& o) { o.setUpEnded(ok); });
}

void frmMain::tellSetCaptured() {
    // Set before the early return, because ShowImages() reads it even when nobody observes.
    m_lastCaptureWhole = true;
    if (m_setObservers.empty())
        return;
    yol::FrameSet set;
    YolImage* images[] = {&YolImage1, &YolImage1, &YolImage2, &YolImage2};
    for (int k = 0; k < yol::Channels; ++k) {
        // Channels 0 and 1 are pages 0 and 1 of YolImage1, channels 2 and 3 those of YolImage2,
        // the same routing as in ShowImages().
        set.pages[k] = images[k]->page(k & 1);
        set.frames[k] = images[k]->frameInfo(k & 1);
    }
    tell(m_setObservers, [&](yol::FrameSetObserver& o) { o.setCaptured(set); });
}

void frmMain::tellCaptureFailed(int32_t code) {
    m_lastCaptureWhole = false;
    tell(m_setObservers, [code](yol::FrameSetObserver& o) { o.captureFailed(code); });
}

// Built from the panes, not from the capture images, so after a capture it follows only once
// ShowImages() has run.
yol::FrameSet frmMain::shownSet() const {
    yol::FrameSet set;
    const auto shown = panes();
    for (int k = 0; k < yol::Channels; ++k) {
        set.pages[k] = shown[k]->shownImage();
        set.frames[k] = shown[k]->shownFrame();
    }
    return set;
}

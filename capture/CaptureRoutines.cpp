// The simultaneous capture of both boards and the routing of the four channel pages to the panes.
#include "BusyWaits.h"
#include "ErrorCodes.h"
#include "FailureStyles.h"
#include "MessageBoxes.h"
#include "frmMain.h"

int32_t frmMain::GrabAll(int32_t timeout) {
    try {
        if (timeout <= 0) {
            YolVideo2.GrabStart(YolImage2);
            YolVideo1.Grab(YolImage1);
            YolVideo2.GrabWait();
            if (m_closing)
                return abandonCapture();
            tellSetCaptured();
            return 0;
        }
        // The loop may wait the whole time-out; the box that ends it shows the normal cursor.
        BusyScope busy(yol::busyCursorOf(m_services));
        bool timedOut = false;
        YolPerformanceCounter2.Start();
        YolVideo2.GrabStart(YolImage2);
        YolVideo1.GrabStart(YolImage1);
        while (YolVideo2.GrabBusy() != 0) {
            if (m_closing)
                return abandonCapture();
            if (YolPerformanceCounter2.GetTime() > timeout) {
                YolVideo1.GrabAbort();
                YolVideo2.GrabAbort();
                timedOut = true;
                busy.end();
                m_messages->show(this, QStringLiteral("Timeout発生"),
                                 QStringLiteral("取り込みエラー"), MessageIcon::Warning);
                break;
            }
            m_clock->sleepMs(10);
        }
        YolVideo1.GrabWait();
        // Board 1 may have given up on its trigger before the time-out: its outcome is read too.
        // After an abort this returns at once and without a failure.
        YolVideo2.GrabWait();
        if (timedOut) {
            tellCaptureFailed(yol::err::GrabTimeout);
            return 0;
        }
        if (m_closing)
            return abandonCapture();
        tellSetCaptured();
        return 0;
    } catch (const YolError&) {
        if (m_closing)
            return abandonCapture();
        int32_t code = YolVideo1.GetLastError();
        m_captureFailureDetail = YolVideo1.LastErrorDetail();
        if (code == 0) {
            code = YolVideo2.GetLastError();
            m_captureFailureDetail = YolVideo2.LastErrorDetail();
        }
        yol::step([&] { YolVideo1.GrabAbort(); });
        yol::step([&] { YolVideo2.GrabAbort(); });
        // A failure that no board explains must still reach the user as a failure.
        if (code == 0)
            code = -1;
        tellCaptureFailed(code);
        return code;
    }
}

int32_t frmMain::abandonCapture() {
    // The window closes: its waits returned early, and whatever the boards hold is no frame set.
    yol::step([&] { YolVideo1.GrabAbort(); });
    yol::step([&] { YolVideo2.GrabAbort(); });
    tellCaptureFailed(yol::err::CaptureFailed);
    return yol::err::CaptureFailed;
}

void frmMain::ShowImages() {
    m_showsOneSet = m_lastCaptureWhole;
    YolImage1.PageIndex(0);
    YolDisplayEx1->ShowImage(YolImage1);
    YolImage1.PageIndex(1);
    YolDisplayEx2->ShowImage(YolImage1);
    YolImage1.PageIndex(0);
    YolImage2.PageIndex(0);
    YolDisplayEx3->ShowImage(YolImage2);
    YolImage2.PageIndex(1);
    YolDisplayEx4->ShowImage(YolImage2);
    YolImage2.PageIndex(0);
}

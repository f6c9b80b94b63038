// The real main window on a rig of our choosing, set up and first shown at its own size, with the
// settings dialog and the message boxes answered by the harness.
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "MessageBoxes.h"
#include "SettingsFileDialog.h"

class QWidget;
class frmMain;
struct MainWindowServices;

namespace bench {

class AnsweringDialog final : public SettingsFileDialog {
public:
    explicit AnsweringDialog(QString path) : m_path(std::move(path)) {}
    void showModal(QWidget*) override {}
    QString strVideoConfFilePath() const override { return m_path; }

private:
    QString m_path;
};

class CountingMessages final : public MessageBoxes {
public:
    void show(QWidget*, const QString&, const QString& text, MessageIcon) override {
        ++count;
        last = text;
    }
    int count = 0;
    QString last;
};

class RigWindow {
public:
    // `more` adds to the services the window is made with.
    explicit RigWindow(const QByteArray& ini,
                       const std::function<void(MainWindowServices&)>& more = {});
    ~RigWindow();
    frmMain& window() { return *m_window; }
    int messages() const { return m_messages.count; }
    const QString& lastMessage() const { return m_messages.last; }
    // A row's name, marked where the window showed error messages while it was measured.
    QString rowName(const QString& name) const {
        return messages() == 0 ? name
                               : name + QStringLiteral(" (%1 ERROR MESSAGES)").arg(messages());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AnsweringDialog> m_dialog;
    CountingMessages m_messages;
    std::unique_ptr<frmMain> m_window;
};

// The simulated rig at FrameRate=`frameRate` with the Ramp pattern, 8 bits per pixel.
QByteArray rampRig(int width, int height, int frameRate);

// Runs the event loop until `window` is on the screen and a window manager has stopped moving and
// framing it (its frame unchanged for a while), or at most a few seconds.
void waitUntilShown(QWidget& window);

// Paints what is waiting to be painted in `window`, as the event loop's next pass would: one
// pass over every widget marked for an update, one flush, and no other events.
void paintPending(QWidget& window);

// One frame set to the screen: GrabAll(0), ShowImages, the four panes painted.
void showFrameSet(frmMain& window);

// Counts the paint events that some widgets get, so that a case can prove it painted them.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int count = 0;
};

}  // namespace bench

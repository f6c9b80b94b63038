// What every benchmark case shares: statistics, process figures, a window on the simulated rig.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "MessageBoxes.h"
#include "SettingsFileDialog.h"

class frmMain;

namespace bench {

struct Stats {
    double median = 0;
    double min = 0;
    double max = 0;
};
Stats statsOf(std::vector<double> samples);

double wallMs();
double processCpuMs();
double residentMiB();

// Answers the settings-file dialog with one path, and message boxes by counting them.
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
    void show(QWidget*, const QString&, const QString&, MessageIcon) override { ++count; }
    int count = 0;
};

// A main window opened on a rig described by `ini`, already set up, first shown at its own size.
class RigWindow {
public:
    explicit RigWindow(const QByteArray& ini);
    ~RigWindow();
    frmMain& window() { return *m_window; }
    int messages() const { return m_messages.count; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AnsweringDialog> m_dialog;
    CountingMessages m_messages;
    std::unique_ptr<frmMain> m_window;
};

QByteArray rampRig(int width, int height, int frameRate);

// One row of the printed table.
struct Row {
    QString name;
    QString ours;
    QString floor;
    QString ratio;
    QString goal;
    QString spread;
};
void printRows(const std::vector<Row>& rows);

}  // namespace bench

// The dialog that asks for the video settings file, as the main window sees it.
#pragma once

#include <QString>

class QWidget;

class SettingsFileDialog {
public:
    virtual ~SettingsFileDialog() = default;
    virtual void showModal(QWidget* parent) = 0;
    // The last accepted choice; empty until the first one.
    virtual QString strVideoConfFilePath() const = 0;
};

// The questions saving a set and recording ask: the base name of a set's four files, and the
// folder of a recording. Behind an interface, so that tests can answer them.
#pragma once

#include <QString>
#include <optional>

#include "DialogFolder.h"
#include "PageFormat.h"

class QWidget;

struct SetBaseChoice {
    QString base;  // a path without extension; the files are `{base}_ch{k}.{ext}`
    yol::PageFormat format = yol::PageFormat::Bmp;
};

// What a save dialog's answer means: a name typed with ".bmp" or ".png" is taken in that format
// without its extension, any other in the format of the chosen filter.
SetBaseChoice setBaseOf(const QString& chosenPath, yol::PageFormat filterFormat);

class SetRecordingDialogs {
public:
    virtual ~SetRecordingDialogs() = default;
    // Nothing when the user cancelled.
    virtual std::optional<SetBaseChoice> askSetBase(QWidget* parent) = 0;
    // Empty when the user cancelled.
    virtual QString askRecordingFolder(QWidget* parent) = 0;
};

// Qt's own file and folder dialogs, each starting where the last answer was.
class QtSetRecordingDialogs final : public SetRecordingDialogs {
public:
    std::optional<SetBaseChoice> askSetBase(QWidget* parent) override;
    QString askRecordingFolder(QWidget* parent) override;

private:
    DialogFolder m_folder;  // one for both: a recording often goes where the sets went
};

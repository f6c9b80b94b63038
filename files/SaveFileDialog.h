// The dialog that asks for the path of a file to write, as its callers see it.
#pragma once

#include <QString>

class QWidget;

class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    virtual void strPattern(const QString& strPat) = 0;
    // Without the dot; added only to a chosen path that holds no "." at all.
    virtual void strDefaultExtension(const QString& strExt) = 0;
    virtual void showModal(QWidget* parent) = 0;
    // Empty when the user cancelled.
    virtual QString strFilePath() const = 0;
};

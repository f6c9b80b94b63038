// Modal message boxes behind an interface, so that windows can be driven by tests.
#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { None, Warning };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box with only an OK button; an empty title means the application's title.
    virtual void show(QWidget* parent, const QString& text, const QString& title,
                      MessageIcon icon) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void show(QWidget* parent, const QString& text, const QString& title,
              MessageIcon icon) override;
};

// The title every box carries when it is given none of its own.
QString applicationTitle();

class QFont;
// The width a window needs for the window manager to show its whole `title` in the title bar: the
// title in a bold face somewhat larger than `font`, beside an icon and three buttons.
int titleBarWidth(const QString& title, const QFont& font);

// The capture-time box: a text box whose look is painted once for each text it shows and then
// repainted from that copy, since its text changes with every capture.
#pragma once

#include <QCache>
#include <QLineEdit>
#include <QPixmap>

class GrabTimeBox final : public QLineEdit {
public:
    explicit GrabTimeBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool showsCopies() const;
    void keepLook();
    void followLook();

    // The box as the window shows it, corners and all, for each text shown since the box's
    // state (size, palette, font, focus, ...) last changed.
    QCache<QString, QPixmap> m_looks;
    bool m_paintingLook = false;
};

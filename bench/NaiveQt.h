// The naive floor of showing four pages: each drawn with one QPainter::drawImage into a plain
// widget of its pane's size and place, in a window of its own beside the program's.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>

#include "RigWindow.h"

class QLineEdit;
class frmMain;

namespace bench {

// The least a pane can do: one drawImage of a page that is already there, smoothed below 1 as
// Qt smooths, at the zoom of the panes.
class PlainPane final : public QWidget {
public:
    PlainPane(QWidget* parent, const QImage& image, double zoom);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const QImage& m_image;  // not a copy: the floor's copy of a page lands in the very image drawn
    double m_zoom;
};

class NaiveQt {
public:
    // Four plain panes showing copies of the window's four pages at its zoom; with `timeBox`, a
    // plain text box placed and set up as the window's capture-time box.
    NaiveQt(frmMain& window, bool timeBox);
    ~NaiveQt();

    // One frame set: the four pages copied in whole from memory, as a grabber's DMA writes them,
    // and the four panes painted in one pass with one flush.
    void frameSet();
    // The panes and the time box, showing `time`, painted in one pass with one flush.
    void paint(const QString& time);
    // Paint events the four panes have had.
    int paints() const { return m_paints.count; }

private:
    std::array<QImage, 4> m_sources;
    std::array<QImage, 4> m_images;
    QWidget m_host;
    std::array<PlainPane*, 4> m_panes{};
    QLineEdit* m_timeBox = nullptr;
    PaintCounter m_paints;
};

}  // namespace bench

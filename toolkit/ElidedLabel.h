// A one-line label for a text of any length, such as a path: it shows the whole text where it
// fits and leaves out its middle where it does not, the whole text then in its tool tip, so that
// a long text never makes its window wider than the screen.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitting();

    QString m_fullText;
};

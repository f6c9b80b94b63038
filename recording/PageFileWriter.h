// Writes one page of a recording to a file of its own. Behind an interface, so that tests can stand
// a failing or slow disk in its place.
#pragma once

#include <QImage>
#include <QString>

#include "PageFormat.h"

namespace yol {

class PageFileWriter {
public:
    virtual ~PageFileWriter() = default;
    // Writes `page` as `name` in `folder`. The file appears under its name only once whole, and an
    // existing file of that name is never replaced. Returns an empty text on success, else why it
    // failed ("000042_ch3.bmp: No space left on device").
    virtual QString write(const QImage& page, PageFormat format, const QString& folder,
                          const QString& name) = 0;
    // Removes a file this writer wrote (one that the timing file could not list).
    virtual void remove(const QString& folder, const QString& name) = 0;
};

}  // namespace yol

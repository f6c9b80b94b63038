// Saving the four pages of one set in one step, `{base}_ch1.{ext}` .. `{base}_ch4.{ext}`, whole or
// not at all: the pages go to temporary files in the target folder first, and only when all four
// were written do they take their final names; a failure on the way leaves every file as it was.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "FrameSet.h"
#include "PageFormat.h"

namespace yol {

// The file of channel `channel` (1..4) of a set saved as `base` (a path without extension).
QString savedSetPath(const QString& base, int channel, PageFormat format);

struct SetSaveFailure {
    QString fileName;  // the final name of the file that failed, without its folder
    int32_t code = 0;
    QString reason;  // why, where the failing step said: the file system's words, for a log line
};

// The steps a save takes on the file system, so that tests can fail any one of them. Each returns
// whether it succeeded; `write` throws YolError with the code instead.
struct SetSaveSteps {
    std::function<void(const QImage& page, const QString& path)> write;  // through YolFileAccess
    std::function<bool(const QString& from, const QString& to)> rename;  // replaces `to`
    std::function<bool(const QString& existing, const QString& link)> link;
    std::function<bool(const QString& path)> remove;
};
SetSaveSteps fileSystemSteps();

// Writes the four pages; nothing on success, else which file failed and with what code.
std::optional<SetSaveFailure> saveSetWhole(const std::array<QImage, Channels>& pages,
                                           const QString& base, PageFormat format,
                                           const SetSaveSteps& steps = fileSystemSteps());

}  // namespace yol

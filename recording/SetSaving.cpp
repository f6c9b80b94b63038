// Saving one set whole or not at all; see SetSaving.h.
#include "SetSaving.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>

#include "ErrorCodes.h"
#include "YolError.h"
#include "YolFileAccess.h"
#include "YolImage.h"

namespace yol {
namespace {

// The file system's words for `error`, as the toolkit gives them for a single page's save (in the
// program's language, where its translation has them); none where a step failed without saying why.
QString reasonOf(int error) {
    return error != 0 ? qt_error_string(error) : QString();
}

// The page in an image of its own, for the writer that takes images.
void writeThroughFileAccess(const QImage& page, const QString& path) {
    if (page.isNull())
        throw YolError(err::PageEmpty);
    YolImage image;
    image.setup(page.width(), page.height(), page.depth() == 1 ? 1 : 8, nullptr);
    image.writablePage(0) = page;
    YolFileAccess writer;
    writer.FileName(path);
    writer.WriteImage(image);
}

// A hidden name beside `fileName` in its folder, `.{fileName}.{token}.{suffix}`, with as much of
// `fileName` as fits: a final name the file system takes must not fail on its hidden one. The
// name's end is kept, which tells the channels apart. Room is left for the toolkit's own suffix,
// which it adds where a file system has no unnamed files.
QString hiddenName(const QString& fileName, const QString& token, const QString& suffix) {
    constexpr qsizetype MaxBytes = NAME_MAX - 7;
    QString stem = fileName;
    const auto name = [&] { return QStringLiteral(".%1.%2.%3").arg(stem, token, suffix); };
    while (!stem.isEmpty() && QFile::encodeName(name()).size() > MaxBytes)
        stem.remove(0, stem.size() >= 2 && stem.front().isHighSurrogate() ? 2 : 1);
    return name();
}

// One channel's files: the temporary one the page goes to, the final one, and the old file's
// second name while it may have to be put back.
struct ChannelFiles {
    QString temporary;
    QString final;
    QString fileName;
    QString kept;
    bool hadOld = false;
    bool keptByLink = false;  // the old file keeps its name until it is replaced
    bool placed = false;
};

class WholeSave {
public:
    WholeSave(const QString& base, PageFormat format, const SetSaveSteps& steps) : m_steps(steps) {
        const QString token = QString::number(QRandomGenerator::global()->generate64(), 36);
        const QString folder = QFileInfo(base).absolutePath();
        for (int k = 0; k < Channels; ++k) {
            ChannelFiles& f = m_files[k];
            f.final = savedSetPath(base, k + 1, format);
            f.fileName = QFileInfo(f.final).fileName();
            // The extension last, so that the writer picks the format from it.
            f.temporary = folder + u'/' + hiddenName(f.fileName, token, extensionOf(format));
            f.kept = folder + u'/' + hiddenName(f.fileName, token, QStringLiteral("old"));
        }
    }

    std::optional<SetSaveFailure> run(const std::array<QImage, Channels>& pages) {
        // A file made read-only is not replaced, as the single page's save refuses it: the rename
        // would replace it all the same.
        for (int k = 0; k < Channels; ++k)
            if (const QFileInfo old(m_files[k].final); old.exists() && !old.isWritable())
                return failAt(k, err::FileWriteFailed, 0, QStringLiteral("the file is read-only"));
        int written = 0;
        try {
            for (; written < Channels; ++written)
                m_steps.write(pages[written], m_files[written].temporary);
        } catch (const YolError& e) {
            return failAt(written, e.code(), written + 1, QString::fromStdString(e.detail()));
        }
        for (int k = 0; k < Channels; ++k) {
            errno = 0;
            if (!keepOld(m_files[k]))
                return failAt(k, err::FileWriteFailed, Channels, reasonOf(errno));
        }
        for (int k = 0; k < Channels; ++k) {
            errno = 0;
            if (!m_steps.rename(m_files[k].temporary, m_files[k].final))
                return failAt(k, err::FileWriteFailed, Channels, reasonOf(errno));
            m_files[k].placed = true;
        }
        for (const ChannelFiles& f : m_files)
            if (f.hadOld)
                m_steps.remove(f.kept);
        return std::nullopt;
    }

private:
    // A second name for the file about to be replaced: a link where the file system has them, so
    // that the final name never goes missing; else the file moves to it.
    bool keepOld(ChannelFiles& f) {
        const QFileInfo old(f.final);
        if (!old.exists() && !old.isSymLink())
            return true;
        if (!old.isFile()) {
            errno = old.isDir() ? EISDIR : EEXIST;
            return false;
        }
        f.keptByLink = m_steps.link(f.final, f.kept);
        if (!f.keptByLink && !m_steps.rename(f.final, f.kept))
            return false;
        f.hadOld = true;
        return true;
    }

    // Puts every file back as it was: temporaries of the first `temporaries` channels go, placed
    // files give way to the old ones or go, and old files come back.
    SetSaveFailure failAt(int channel, int32_t code, int temporaries, const QString& reason) {
        for (int k = 0; k < Channels; ++k) {
            ChannelFiles& f = m_files[k];
            if (f.placed) {
                if (f.hadOld)
                    m_steps.rename(f.kept, f.final);
                else
                    m_steps.remove(f.final);
            } else if (f.hadOld) {
                if (f.keptByLink)
                    m_steps.remove(f.kept);
                else
                    m_steps.rename(f.kept, f.final);
            }
            if (k < temporaries && !f.placed)
                m_steps.remove(f.temporary);
        }
        return {m_files[channel].fileName, code, reason};
    }

    const SetSaveSteps& m_steps;
    std::array<ChannelFiles, Channels> m_files;
};

}  // namespace

QString savedSetPath(const QString& base, int channel, PageFormat format) {
    return QStringLiteral("%1_ch%2.%3").arg(base, QString::number(channel), extensionOf(format));
}

SetSaveSteps fileSystemSteps() {
    SetSaveSteps steps;
    steps.write = writeThroughFileAccess;
    steps.rename = [](const QString& from, const QString& to) {
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
               0;
    };
    steps.link = [](const QString& existing, const QString& link) {
        return ::link(QFile::encodeName(existing).constData(),
                      QFile::encodeName(link).constData()) == 0;
    };
    steps.remove = [](const QString& path) {
        return ::unlink(QFile::encodeName(path).constData()) == 0;
    };
    return steps;
}

std::optional<SetSaveFailure> saveSetWhole(const std::array<QImage, Channels>& pages,
                                           const QString& base, PageFormat format,
                                           const SetSaveSteps& steps) {
    return WholeSave(base, format, steps).run(pages);
}

}  // namespace yol

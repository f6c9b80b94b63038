// Fuzz target: the settings reader, and a board's Open on whatever it read.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "BoardLink.h"
#include "BoardSettings.h"
#include "FrameSourceFactory.h"
#include "IniFile.h"
#include "YolError.h"
#include "YolImage.h"
#include "YolVideo.h"

namespace {

void openSource(yol::BoardSettings settings, int board,
                const std::shared_ptr<yol::BoardLink>& link) {
    // A frame that never completes (SkipEvery=1) waits out the time-out: short, so that such an
    // input costs the fuzzer no more than any other.
    settings.grabTimeout = std::min(settings.grabTimeout, 50);
    int32_t code = 0;
    auto source = yol::makeFrameSource(settings, board, link, code);
    if (!source)
        return;
    yol::CaptureParams initial;
    if (source->open(settings, initial) != 0)
        return;
    // A capture only where it stays cheap, so that the fuzzer is not slowed by legitimately large
    // pages.
    if (qint64(settings.width) * settings.height > 256 * 256)
        return;
    YolImage image;
    image.PageCount(2);
    image.setup(settings.width, settings.height, 8, nullptr);
    yol::CaptureParams params = initial;
    params.triggerMode = 1;
    source->apply(params);
    if (source->start(image) == 0 && settings.frameRate == 0)
        source->wait();
    source->abort();
}

// Also through the component itself, reading a real file, as the window does.
void openThroughVideo(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    auto link = std::make_shared<yol::BoardLink>();
    YolVideo video(0, link);
    video.VideoConfFile(path);
    try {
        video.Open();
        video.Close();
    } catch (const YolError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    yol::IniDocument document;
    if (yol::parseIni(text, document).code == 0) {
        auto link = std::make_shared<yol::BoardLink>();
        for (int board = 0; board < 2; ++board) {
            yol::BoardSettings settings;
            if (yol::boardSettingsFrom(document, board, settings).code == 0)
                openSource(settings, board, link);
        }
    }
    if (size > 0 && data[0] == '[')
        openThroughVideo(data, size);
    return 0;
}

// Saving the four channel pages; see ImageSaving.h.
#include "ImageSaving.h"

#include <QString>

#include "MessageBoxes.h"
#include "SaveFileDialog.h"
#include "YolError.h"
#include "YolFileAccess.h"
#include "YolImage.h"

namespace yol {

// Walks image1's pages 0 and 1, then image2's, asking for a path and writing one file for each. An
// empty path skips only that page. A YolError from any step ends the whole walk; it is logged
// first if it carries a detail, then shown in one box.
void saveChannels(SaveFileDialog& dialog, YolFileAccess& writer, YolImage& image1, YolImage& image2,
                  MessageBoxes& messages, QWidget* parent, const std::function<bool()>& closing,
                  const std::function<void(int32_t, const QString&)>& logFailure) {
    try {
        for (YolImage* image : {&image1, &image2}) {
            for (int page = 0; page < 2; ++page) {
                dialog.strDefaultExtension(QStringLiteral("bmp"));
                dialog.strPattern(QStringLiteral("*.bmp"));
                dialog.showModal(parent);
                if (closing && closing())
                    return;
                const QString path = dialog.strFilePath();
                if (path.isEmpty())
                    continue;
                // The page is chosen before the write, because WriteImage is handed only the
                // image.
                image->PageIndex(page);
                writer.FileName(path);
                writer.WriteImage(*image);
            }
        }
        // The loop leaves an image on the last page it saved, so both go back to page 0.
        image1.PageIndex(0);
        image2.PageIndex(0);
    } catch (const YolError& e) {
        if (logFailure && !e.detail().empty())
            logFailure(e.code(), QStringLiteral("%1: %2").arg(writer.FileName(),
                                                              QString::fromStdString(e.detail())));
        messages.show(parent, QStringLiteral("保存に失敗しました"), QStringLiteral("保存失敗"),
                      MessageIcon::Warning);
    }
}

}  // namespace yol

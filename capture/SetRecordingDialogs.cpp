// The questions of saving a set and recording; see SetRecordingDialogs.h.
#include "SetRecordingDialogs.h"

#include <QFileDialog>

#include "UnwatchedFileDialog.h"

namespace {
// Asks where a set or a recording goes, and turns the answer into a base path and a format. Both
// dialogs start from the same remembered folder and update it only when the user accepts, so a
// cancelled one changes nothing.
const QString BmpFilter = QStringLiteral("BMP (*.bmp)");
const QString PngFilter = QStringLiteral("PNG (*.png)");
}  // namespace

// With the BMP filter chosen, "out/run.PNG" gives "out/run" as PNG, since the typed extension wins
// in any case of letters. "out/run.v2" matches neither suffix and stays whole, in the filter's
// format.
SetBaseChoice setBaseOf(const QString& chosenPath, yol::PageFormat filterFormat) {
    for (const yol::PageFormat format : {yol::PageFormat::Bmp, yol::PageFormat::Png}) {
        const QString suffix = QLatin1Char('.') + yol::extensionOf(format);
        if (chosenPath.endsWith(suffix, Qt::CaseInsensitive))
            return {chosenPath.chopped(suffix.size()), format};
    }
    return {chosenPath, filterFormat};
}

std::optional<SetBaseChoice> QtSetRecordingDialogs::askSetBase(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("この組を保存"), m_folder.start());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({BmpFilter, PngFilter});
    // The name is a base the four files add to; no file of that very name is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    stopWatchingFolders(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    m_folder.rememberFileOf(chosen);
    // Compares the filter's whole text, so the dialog must be given these same constants.
    const yol::PageFormat filter =
        dialog.selectedNameFilter() == PngFilter ? yol::PageFormat::Png : yol::PageFormat::Bmp;
    return setBaseOf(chosen, filter);
}

QString QtSetRecordingDialogs::askRecordingFolder(QWidget* parent) {
    const QString folder =
        askExistingFolder(parent, QStringLiteral("記録するフォルダ"), m_folder.start());
    // An empty answer is a cancel.
    if (!folder.isEmpty())
        m_folder.rememberFolder(folder);
    return folder;
}

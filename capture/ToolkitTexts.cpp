// Qt's own texts in Japanese; see ToolkitTexts.h.
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace {

// The file dialogs' type column ("Folder", "Drive") asks under the file icon provider's name, which
// the Japanese translation does not know yet: it has the same texts under the file dialog's.
class FileTypeTexts : public QTranslator {
public:
    FileTypeTexts(const QTranslator& toolkit, QObject* parent)
        : QTranslator(parent), m_toolkit(toolkit) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (context == nullptr || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return m_toolkit.translate("QFileDialog", sourceText, disambiguation, n);
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator& m_toolkit;
};

}  // namespace

bool useJapaneseToolkitTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // Japanese whatever the session's language: the program's own texts are never anything else.
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installed first, so asked last: a translation that comes to know those texts wins.
    QCoreApplication::installTranslator(new FileTypeTexts(*translator, translator));
    return QCoreApplication::installTranslator(translator);
}

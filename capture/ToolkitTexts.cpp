// Qt's own texts in Japanese; see ToolkitTexts.h.
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool useJapaneseToolkitTexts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // Japanese whatever the session's language: the program's own texts are never anything else.
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

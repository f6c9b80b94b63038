// Qt's own texts in the program's windows (its file and folder dialogs, standard buttons, the edit
// menus of text boxes) in Japanese, as every text of the program's own is.
#pragma once

class QCoreApplication;

// Installs Qt's Japanese translation on `app` where the system has one (Debian's
// qt6-translations-l10n) and says whether it did; without it those texts stay in English.
bool useJapaneseToolkitTexts(QCoreApplication& app);

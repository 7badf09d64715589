#pragma once

#include <QString>

// Where a translation catalogue ("Language_jp.qm") is read from. The working
// directory comes first, as it always has; a directory without catalogues
// falls back to the ones beside the executable (a build's bin/) and to the
// installed ones (../share/norva-dvr/translations from the executable), so
// a launcher started from anywhere still finds its languages. When none
// exists, the working directory's path is returned and loading it fails
// quietly.
QString TranslationCataloguePath(const QString& fileName);

// Where one of Qt's own catalogues ("qtbase_ja.qm") is: Qt's translations
// folder (on Debian, /usr/share/qt5/translations, from the package
// qttranslations5-l10n).
QString QtTranslationCataloguePath(const QString& fileName);

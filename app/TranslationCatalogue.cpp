/*
 * Looks for a catalogue file in the working directory, then the program directory, then the
 * installed translations folder, and returns the first path that exists.
 */
#include "app/TranslationCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

QString TranslationCataloguePath(const QString& fileName)
{
    const QString inWorkingDirectory = QDir::currentPath() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(inWorkingDirectory))
        return inWorkingDirectory;
    const QString programDir = QCoreApplication::applicationDirPath();
    for (const QString& dir : {programDir, programDir + QStringLiteral("/../share/norva-dvr/translations")}) {
        const QString candidate = QDir::cleanPath(dir + QLatin1Char('/') + fileName);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Nothing matched, so the first candidate is returned anyway.
    return inWorkingDirectory;
}

QString QtTranslationCataloguePath(const QString& fileName)
{
    // The file's existence is not checked here.
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + fileName;
}

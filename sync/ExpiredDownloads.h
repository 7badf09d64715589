#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

// keep-days: the files sync downloaded (the names of its manifest) whose
// modification time, which sync sets to the camera's recording time, lies
// before oldestKept. Regular files only, sorted by name; a time before 2010
// was set by a camera that had lost its clock and tells no age.
QStringList FindExpiredDownloads(const QString& folder, const QSet<QString>& downloaded, const QDateTime& oldestKept);

// Removes the named files from folder; returns the names that are gone.
QStringList RemoveDownloads(const QString& folder, const QStringList& names);

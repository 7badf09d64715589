#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "files/CameraFile.h"
#include "sync/SyncOptions.h"

// One listed file that a run fetches.
struct PlannedFile
{
    QString name;
    qint64 size = 0;
    QDateTime recorded;  // invalid when the listing's date or time does not read
    bool protectedCopy = false;  // a protected recording: keep-days never removes its copy
};

// What a run does with the card's listing.
struct SyncPlan
{
    QList<PlannedFile> fetch;  // protected recordings first, then oldest first
    int present = 0;           // already in the folder with the listed size
    int tooOld = 0;            // recorded before the keep-days limit: they would only be removed again
    QStringList unusable;      // names sync will not write, or whose size does not read
};

// Decides, file by file, what a run fetches into folder, and in which order:
// protected recordings first (the camera keeps them because they matter),
// then oldest first by the date in the name, equal ones as listed.
// oldestKept, when valid, leaves out recordings made before it, except
// protected ones, which keep-days never removes, and ones dated before 2010,
// whose dates cannot tell their age.
SyncPlan PlanSync(const QList<CameraFile>& listed, const QString& folder, FileSelection selection,
                  const QDateTime& oldestKept);

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include "files/CameraFile.h"

// The listed files that are already in the local folder: a regular file (not
// a link to one) of the same name and exactly the listed size. The folder is
// read once, so a listing of many thousands of files costs one pass over it.
// Returns the indexes into files, in order.
QVector<int> ListedFilesInFolder(const QList<CameraFile>& files, const QString& folder);

// A regular file (not a link to one) of that name and exactly that size is
// in the folder.
bool HasLocalCopy(const QString& folder, const QString& name, qint64 size);

// The listed files whose download stopped part-way: a part beside the
// folder's files (not a link) holding fewer bytes than listed. Returns the
// indexes into files with the bytes already there, in order.
QVector<QPair<int, qint64>> PartialDownloadsInFolder(const QList<CameraFile>& files, const QString& folder);

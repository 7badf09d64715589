#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Which of the camera's lists a file belongs to: its videos, its protected
// (locked) recordings, its pictures. The values are the positions of the
// camera's own names in its file-type table.
enum class CameraFileType : quint8 { Normal = 0, Lock = 1, Picture = 2 };

// One file of the camera's listing, read once from its entry.
struct CameraFile {
    QString name;
    CameraFileType type = CameraFileType::Normal;
    // Bytes; -1 when the listing gave no believable whole count.
    qint64 size = -1;
    // The listing's size was no number at all: unknown all the same, but
    // shown as zero bytes, where a number no card holds shows as unknown.
    bool sizeNotANumber = false;
    // Invalid when the listing's day and time do not read as a date.
    QDateTime recorded;
    // The day and time as the camera listed them, shown as they came.
    QString listedDay;
    QString listedTime;
    // The date and time parts of the name as one number (FileSortKey).
    qint64 sortKey = 0;
};

// Reads one "CMD_GETCAMFILENAME" entry. Returns false, leaving the file
// untouched, for an entry to skip: not shaped like an entry, or a name that
// is unsafe as a local file name or longer than 254 UTF-8 bytes. Day and
// time are cut to 10 and 8 characters. The type is the entry's own; one the
// client does not know is taken from the list that was asked for (listedAs).
bool ParseFileEntryText(const QString& message, CameraFile& file,
                        CameraFileType listedAs = CameraFileType::Normal);

// A protected entry that repeats a listed file: the file is protected, and of
// two sizes the larger one is kept (a recording only grows while it is
// written, and a download bounded by the smaller size would lose its end).
// Day and time stay the first entry's. Returns whether the sizes differed.
bool MergeProtectedFile(CameraFile& listed, const CameraFile& locked);

// The camera's name of a type, as its listing and delete commands use it.
QString CameraFileTypeName(CameraFileType type);

// The date and time parts of the name as one number, 0 when there are none.
qint64 FileSortKey(const QString& name);

// Sizes above this (a petabyte) are not believed.
inline constexpr qint64 MaxBelievableFileSize = 1000000000000000;
// What such a size shows as.
inline constexpr char UnknownFileSizeText[] = "?";

// A byte count as "1.50 MB": decimal thousands, two decimals, at most GB.
QString FileSizeText(qint64 bytes);
// The listed size as the table shows it: "0.00 B" for no number, "?" for
// one that is no believable count.
QString CameraFileSizeText(const CameraFile& file);

// Oldest first; equal keys keep their arrival order, so videos stay ahead of
// the pictures that share their minute.
void SortCameraFiles(QList<CameraFile>& files);

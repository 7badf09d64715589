#pragma once

#include <QList>
#include <QString>

// One file of the camera's listing. Fixed-size, zero-terminated UTF-8 texts
// so that the list stays a list of plain values copied around freely.
struct FileRecord {
    char name[255];
    char date[11];
    char time[9];
    char size[13];  // bytes, as decimal text
    qint64 SortKey;
};

// Reads one "CMD_GETCAMFILENAME" entry. Returns false, leaving the record
// untouched, for an entry to skip: not shaped like an entry, or a name that
// is unsafe as a local file name or longer than 254 UTF-8 bytes. Date, time
// and size are display texts and are cut to their field when too long.
bool ParseFileEntryText(const QString& message, FileRecord& record);

// The date and time parts of the name as one number, 0 when there are none.
qint64 FileSortKey(const QString& name);

// Sizes above this (a petabyte), negative or not finite are not believed.
inline constexpr double MaxBelievableFileSize = 1e15;
// What such a size shows as.
inline constexpr char UnknownFileSizeText[] = "?";

// A byte count as "1.50 MB": decimal thousands, two decimals, at most GB;
// "0.00 B" for a text that is no number.
QString FileSizeText(const QString& sizeText);

// Oldest first; equal keys keep their arrival order, so videos stay ahead of
// the pictures that share their minute.
void SortFileRecords(QList<FileRecord>& records);

QString FileRecordName(const FileRecord& record);
QString FileRecordDate(const FileRecord& record);
QString FileRecordTime(const FileRecord& record);
QString FileRecordSize(const FileRecord& record);

#pragma once

#include <QList>
#include <QString>

// Which of the camera's lists a file belongs to: its videos, its protected
// (locked) recordings, its pictures. The values are the positions of the
// camera's own names in its file-type table.
enum class CameraFileType : quint8 { Normal = 0, Lock = 1, Picture = 2 };

// One file of the camera's listing. Fixed-size, zero-terminated UTF-8 texts
// so that the list stays a list of plain values copied around freely.
struct FileRecord {
    char name[255];
    char date[11];
    char time[9];
    char size[13];  // bytes, as decimal text
    qint64 SortKey;
    CameraFileType type;
};

// Reads one "CMD_GETCAMFILENAME" entry. Returns false, leaving the record
// untouched, for an entry to skip: not shaped like an entry, or a name that
// is unsafe as a local file name or longer than 254 UTF-8 bytes. Date, time
// and size are display texts and are cut to their field when too long. The
// type is the entry's own; one the client does not know is taken from the
// list that was asked for (listedAs).
bool ParseFileEntryText(const QString& message, FileRecord& record,
                        CameraFileType listedAs = CameraFileType::Normal);

// A protected entry that repeats a listed file: the file is protected, and of
// two sizes the larger one is kept (a recording only grows while it is
// written, and a download bounded by the smaller size would lose its end).
// Date and time stay the first entry's. Returns whether the sizes differed.
bool MergeProtectedRecord(FileRecord& listed, const FileRecord& locked);

// The camera's name of a type, as its listing and delete commands use it.
QString CameraFileTypeName(CameraFileType type);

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

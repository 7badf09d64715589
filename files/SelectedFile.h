#pragma once

#include <QString>

// One selected row of the file table, kept while a download, online play or
// delete works through the selection. The name is Latin-1, the encoding of
// the camera's commands.
struct SelectedFile {
    char name[256];
    int row;
};

// Fills the record from the Filename cell. Returns false, leaving the record
// untouched, for a name that is unsafe, longer than 255 characters, or holds a
// character Latin-1 cannot carry (it would name some other file).
bool MakeSelectedFile(const QString& name, int row, SelectedFile& file);

QString SelectedFileName(const SelectedFile& file);

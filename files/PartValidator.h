#pragma once

#include <QByteArray>
#include <QString>

// What the camera's web server says names one version of a file: a strong
// ETag, else its Last-Modified. Kept beside a part, it lets a resume ask
// for the rest only of the version the part holds ("If-Range"), and tells
// an answer of another version at once.
struct PartValidator
{
    QByteArray header;  // "ETag" or "Last-Modified"; empty when there is none
    QByteArray value;   // sent back as it came, quotes included

    bool IsEmpty() const { return header.isEmpty(); }
    // Both name a version the same way and name different ones: the file
    // changed between them. Without a validator nothing is known.
    bool Contradicts(const PartValidator& other) const;
    bool operator==(const PartValidator& other) const { return header == other.header && value == other.value; }

    // From an answer's headers. A weak ETag may not be used for If-Range;
    // a value that is too long or not plain printable text is not taken.
    static PartValidator FromHeaders(const QByteArray& etag, const QByteArray& lastModified);
};

// The validator of the part of name in folder lives in ".<name>.validator",
// hidden as the part is. Loading gives an empty validator when there is
// none, or when what is there is not one written whole.
QString PartValidatorPath(const QString& folder, const QString& name);
PartValidator LoadPartValidator(const QString& folder, const QString& name);
// An empty validator removes the file. error says why when false.
bool StorePartValidator(const QString& folder, const QString& name, const PartValidator& validator, QString* error);
void RemovePartValidator(const QString& folder, const QString& name);

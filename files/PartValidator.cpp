#include "files/PartValidator.h"

#include <QFile>
#include <QFileInfo>

#include "files/PlatformFile.h"

namespace {

const QByteArray EtagHeader = "ETag";
const QByteArray LastModifiedHeader = "Last-Modified";
// Far above any ETag or date a web server sends; the value goes back to the
// camera in a request header.
constexpr int MaxValueBytes = 256;
constexpr int MaxFileBytes = 1024;

bool PlainText(const QByteArray& value)
{
    if (value.isEmpty() || value.size() > MaxValueBytes)
        return false;
    for (const char c : value) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

}  // namespace

bool PartValidator::Contradicts(const PartValidator& other) const
{
    return !IsEmpty() && header == other.header && value != other.value;
}

PartValidator PartValidator::FromHeaders(const QByteArray& etag, const QByteArray& lastModified)
{
    const QByteArray tag = etag.trimmed();
    if (PlainText(tag) && !tag.startsWith("W/"))
        return {EtagHeader, tag};
    const QByteArray date = lastModified.trimmed();
    if (PlainText(date))
        return {LastModifiedHeader, date};
    return {};
}

QString PartValidatorPath(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/.") + name + QStringLiteral(".validator");
}

PartValidator LoadPartValidator(const QString& folder, const QString& name)
{
    const QString path = PartValidatorPath(folder, name);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() > MaxFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(MaxFileBytes);
    // A line cut short by a crash has lost its newline.
    const int colon = text.indexOf(": ");
    if (!text.endsWith('\n') || text.count('\n') != 1 || colon <= 0)
        return {};
    const QByteArray header = text.left(colon);
    const QByteArray value = text.mid(colon + 2).chopped(1);
    if ((header != EtagHeader && header != LastModifiedHeader) || !PlainText(value))
        return {};
    return {header, value};
}

bool StorePartValidator(const QString& folder, const QString& name, const PartValidator& validator, QString* error)
{
    if (validator.IsEmpty()) {
        RemovePartValidator(folder, name);
        return true;
    }
    // Written in place rather than through QSaveFile, which would follow a
    // symbolic link at the name; a line cut short is not taken back.
    QFile file;
    const QString path = PartValidatorPath(folder, name);
    if (PlatformFile::OpenForWriting(path, file, error) != PlatformFile::OpenResult::Opened) {
        if (error != nullptr && error->isEmpty())
            *error = QStringLiteral("%1 is not a plain file").arg(path);
        return false;
    }
    const QByteArray line = validator.header + ": " + validator.value + '\n';
    if (!file.resize(0) || file.write(line) != line.size() || !file.flush()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

void RemovePartValidator(const QString& folder, const QString& name)
{
    QFile::remove(PartValidatorPath(folder, name));
}

/*
 * Keeps the manifest as two name sets in memory: Load fills them from the file, and every change
 * writes the whole file again through Save. Load skips comments, overlong lines, names that fail
 * IsSafeCameraFileName and names without a regular, non-link file in the folder, so the next Save
 * leaves those out. Save writes the header, then the names in sorted order, each followed by the
 * tab mark when protected, through QSaveFile, so the old file stays in place until the commit
 * succeeds.
 */
#include "sync/SyncManifest.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "files/CameraFileName.h"

namespace {

// Far above the names a card holds; a larger file is not ours.
constexpr qint64 MaxManifestBytes = 64 << 20;
constexpr qint64 MaxLineBytes = 1024;
constexpr char Header[] = "# Files written by norva-dvr sync; keep-days removes only these, never one marked protected.\n";
constexpr char ProtectedMark[] = "\tprotected";

bool IsOwnedFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

}  // namespace

SyncManifest::SyncManifest(const QString& folder) : m_Folder(folder) {}

QString SyncManifest::Path() const
{
    return m_Folder + QLatin1Char('/') + QLatin1String(FileName);
}

void SyncManifest::Load()
{
    m_Names.clear();
    m_Protected.clear();
    QFile file(Path());
    // A file over 64 MiB, or one that cannot be opened (such as a missing one), leaves both sets
    // empty.
    if (file.size() > MaxManifestBytes || !file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(MaxLineBytes);
        // A piece without a newline that is not at the end of the file is part of an overlong
        // line; the rest of that line is read and thrown away. A last line without a newline is
        // kept.
        if (!line.endsWith('\n') && !file.atEnd()) {
            // Longer than any name: its pieces must not pass for names.
            while (!file.atEnd() && !file.readLine(MaxLineBytes).endsWith('\n')) {
            }
            continue;
        }
        QString name = QString::fromUtf8(line);
        // Handles both LF and CRLF line ends.
        while (name.endsWith(QLatin1Char('\n')) || name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        // A tab is no part of a camera name: the mark cannot be mistaken.
        const bool protectedCopy = name.endsWith(QLatin1String(ProtectedMark));
        if (protectedCopy)
            name.chop(int(qstrlen(ProtectedMark)));
        name = name.trimmed();
        if (name.startsWith(QLatin1Char('#')) || !IsSafeCameraFileName(name))
            continue;
        // A name whose file is gone, or is now a symbolic link, is dropped here and so leaves the
        // file at the next Save.
        if (IsOwnedFile(m_Folder + QLatin1Char('/') + name)) {
            m_Names.insert(name);
            if (protectedCopy)
                m_Protected.insert(name);
        }
    }
}

bool SyncManifest::Add(const QString& name, bool protectedCopy)
{
    // The name stays in the sets even if Save fails, so a later successful write records it.
    m_Names.insert(name);
    if (protectedCopy)
        m_Protected.insert(name);
    return Save();
}

bool SyncManifest::Remove(const QStringList& names)
{
    for (const QString& name : names) {
        m_Names.remove(name);
        m_Protected.remove(name);
    }
    return Save();
}

bool SyncManifest::MarkProtected(const QSet<QString>& names)
{
    bool changed = false;
    for (const QString& name : names) {
        if (m_Names.contains(name) && !m_Protected.contains(name)) {
            m_Protected.insert(name);
            changed = true;
        }
    }
    // With no new mark the file is left untouched and the call succeeds.
    return !changed || Save();
}

bool SyncManifest::Save()
{
    // Sorting gives the same file for the same sets, whatever the order of the QSet.
    QStringList sorted(m_Names.cbegin(), m_Names.cend());
    std::sort(sorted.begin(), sorted.end());
    // QSaveFile writes through a link; a link in sync's own place is not sync's.
    if (QFileInfo(Path()).isSymLink()) {
        m_Error = QStringLiteral("%1 is a symbolic link").arg(Path());
        return false;
    }
    QSaveFile file(Path());
    if (!file.open(QIODevice::WriteOnly)) {
        m_Error = file.errorString();
        return false;
    }
    file.write(Header);
    for (const QString& name : sorted)
        file.write(name.toUtf8() + (m_Protected.contains(name) ? QByteArray(ProtectedMark) : QByteArray()) + '\n');
    if (!file.commit()) {
        m_Error = file.errorString();
        return false;
    }
    return true;
}

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The names of the files that sync itself wrote into a folder, kept in
// "<folder>/.norva-sync.manifest". Only these are ever removed by
// keep-days: anything else in the folder is the owner's. Every change is
// written at once and atomically, so a run that is killed loses nothing.
class SyncManifest
{
public:
    static constexpr char FileName[] = ".norva-sync.manifest";

    explicit SyncManifest(const QString& folder);

    // Reads the manifest; a missing one is empty. Lines that are not plain
    // file names are dropped, and so are names whose file is gone.
    void Load();
    const QSet<QString>& Names() const { return m_Names; }
    // The names among them that are copies of protected recordings, marked
    // "<name><TAB>protected" in the file; keep-days leaves them alone.
    const QSet<QString>& ProtectedNames() const { return m_Protected; }

    // Each returns false, with the reason in Error(), when the manifest
    // could not be written.
    bool Add(const QString& name, bool protectedCopy = false);
    bool Remove(const QStringList& names);
    // Marks the listed names it holds as protected: a recording protected
    // on the camera after its copy was made. Writes only when one changed.
    bool MarkProtected(const QSet<QString>& names);
    const QString& Error() const { return m_Error; }

private:
    bool Save();
    QString Path() const;

    QString m_Folder;
    QSet<QString> m_Names;
    QSet<QString> m_Protected;
    QString m_Error;
};

#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary directory made the working directory for as long as
// this object lives; the client keeps Setting.txt and its downloads there.
class ScopedWorkDir
{
public:
    ScopedWorkDir() : m_Previous(QDir::currentPath()) { m_Entered = m_Dir.isValid() && QDir::setCurrent(m_Dir.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(m_Previous); }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    bool isValid() const { return m_Entered; }
    QString path() const { return m_Dir.path(); }
    QString filePath(const QString& name) const { return m_Dir.filePath(name); }

private:
    QString m_Previous;
    QTemporaryDir m_Dir;
    bool m_Entered = false;
};

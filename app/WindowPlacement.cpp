#include "app/WindowPlacement.h"

#include <QSettings>
#include <QWidget>

namespace {

const char GeometryKey[] = "MainWindow/geometry";
// Far more than any geometry takes: a damaged settings file is not trusted.
const int MaxGeometryBytes = 4096;

const QString SettingsName = QStringLiteral("Norva_DVR");

}  // namespace

namespace WindowPlacement {

bool Restore(QWidget& window)
{
    const QSettings settings(SettingsName, SettingsName);
    const QByteArray geometry = settings.value(QLatin1String(GeometryKey)).toByteArray();
    return !geometry.isEmpty() && geometry.size() <= MaxGeometryBytes && window.restoreGeometry(geometry);
}

void Save(const QWidget& window)
{
    QSettings settings(SettingsName, SettingsName);
    settings.setValue(QLatin1String(GeometryKey), window.saveGeometry());
}

}  // namespace WindowPlacement

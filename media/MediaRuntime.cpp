#include "media/MediaRuntime.h"

#include "media/MediaLog.h"

#include <QDir>
#include <QFileInfo>

#include <gst/gst.h>

#include <mutex>

namespace MediaRuntime {

void Init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No arguments: the client takes no GStreamer options from its own
        // command line.
        gst_init(nullptr, nullptr);
        if (lcMedia().isDebugEnabled()) {
            gchar* version = gst_version_string();
            qCDebug(lcMedia) << version;
            g_free(version);
        }
    });
}

bool SetPluginDirectory(const QString& pluginDir)
{
    Init();
    if (!QFileInfo(pluginDir).isDir())
        return false;
    const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(pluginDir));
    const bool added = gst_registry_scan_path(gst_registry_get(), path.constData());
    qCDebug(lcMedia) << "plug-in folder" << pluginDir << (added ? "added new plug-ins" : "held nothing new");
    return true;
}

}  // namespace MediaRuntime

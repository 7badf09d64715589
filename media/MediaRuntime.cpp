#include "media/MediaRuntime.h"

#include "media/MediaLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gst/gst.h>

#include <atomic>
#include <future>
#include <mutex>

namespace MediaRuntime {

namespace {

std::once_flag g_Started;
// Set by StartInBackground; read by the start and by Init.
std::mutex g_Mutex;
QString g_PluginDir;
// The start on its own thread; a program ending during it waits for it
// rather than pulling GStreamer away from under it.
std::shared_future<void> g_Background;
std::atomic<bool> g_Ready{false};

void AddPlugins(const QString& pluginDir)
{
    if (!QFileInfo(pluginDir).isDir())
        return;
    const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(pluginDir));
    const bool added = gst_registry_scan_path(gst_registry_get(), path.constData());
    qCDebug(lcMedia) << "plug-in folder" << pluginDir << (added ? "added new plug-ins" : "held nothing new");
}

void Start()
{
    QElapsedTimer clock;
    clock.start();
    // No arguments: the client takes no GStreamer options from its own
    // command line.
    gst_init(nullptr, nullptr);
    QString pluginDir;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        pluginDir = g_PluginDir;
    }
    if (!pluginDir.isEmpty())
        AddPlugins(pluginDir);
    if (lcMedia().isDebugEnabled()) {
        gchar* version = gst_version_string();
        qCDebug(lcMedia).noquote() << version << "ready after" << clock.elapsed() << "ms";
        g_free(version);
    }
    g_Ready = true;
}

}  // namespace

void StartInBackground(const QString& pluginDir)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (g_Background.valid() || g_Ready)
        return;
    qCDebug(lcMedia) << "GStreamer starts on a thread of its own";
    g_PluginDir = pluginDir;
    g_Background = std::async(std::launch::async, [] { std::call_once(g_Started, Start); }).share();
}

bool IsReady()
{
    return g_Ready;
}

void Init()
{
    std::shared_future<void> background;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        background = g_Background;
    }
    // Once started in the background it is started there, whoever comes
    // first: a caller waits for it.
    if (background.valid())
        background.wait();
    else
        std::call_once(g_Started, Start);
}

}  // namespace MediaRuntime

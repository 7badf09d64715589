#pragma once

#include <QString>

// GStreamer is initialised once per process, on first use by a player or
// explicitly at start-up; later calls cost nothing.
namespace MediaRuntime {

void Init();

// Adds the plug-ins found in pluginDir to those of the system, so a build
// can ship its own decoders beside the executable. A missing folder is not
// an error: the system's plug-ins are then all there is. Returns whether the
// folder was scanned.
bool SetPluginDirectory(const QString& pluginDir);

}  // namespace MediaRuntime

#pragma once

#include <QString>

// GStreamer is initialised once per process. Its start (gst_init and the
// plug-in registry) takes a second or more on a cold cache, so the program
// starts it on a thread of its own once its window shows; whatever needs
// GStreamer calls Init first, which then costs nothing, or waits for that
// start to finish when it came early.
namespace MediaRuntime {

// Returns at once. The plug-ins found in pluginDir are added to those of the
// system, so a build can ship its own decoders beside the executable; a
// missing folder is not an error. Only the first start counts: a later call,
// or one after Init, changes nothing.
void StartInBackground(const QString& pluginDir = QString());

// Whether GStreamer has finished starting: Init then costs nothing.
bool IsReady();

// Initialises GStreamer here, or waits for the start in the background.
void Init();

}  // namespace MediaRuntime

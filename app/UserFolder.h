#pragma once

#include <QString>

// The client keeps Setting.txt and, by default, its downloads in its working
// directory. Started from the desktop, that is the home folder; there it
// works in a folder of the user's own instead: $XDG_DATA_HOME/norva-dvr
// (~/.local/share/norva-dvr when the variable is not set).
QString UserFolderPath();

// Creates the user's folder when it is missing and makes it the working
// directory. On failure says why in error and leaves the working directory.
bool EnterUserFolder(QString& error);

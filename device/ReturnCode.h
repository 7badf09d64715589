#pragma once

#include <QFlags>
#include <QMetaType>

// How the camera settings dialog ended, as bits: the main window restarts
// the live view for a new resolution and asks for a restart of the program
// when the camera's network changed. No bit: the dialog was not accepted.
enum class SettingsOutcome : quint8 {
    Accepted = 1,
    NetworkChanged = 2,
    ResolutionChanged = 4,
};
Q_DECLARE_FLAGS(SettingsOutcomes, SettingsOutcome)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsOutcomes)
Q_DECLARE_METATYPE(SettingsOutcomes)

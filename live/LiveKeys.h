#pragma once

// The controls of the live view that drive the camera: the five direction
// keys (in this order), manual record, snapshot, and the choice between
// the on-screen menu and pan/tilt/zoom.
enum class LiveControl { Up, Down, Left, Right, Enter, Record, Snapshot, ModeChoice };

constexpr int DirectionKeyCount = 5;

// What the direction keys drive.
enum class KeyMode { Menu, Ptz };

// The command a direction key sends when clicked in menu mode, and while it
// is held down in pan/tilt/zoom mode; nullptr where the key does nothing
// (Enter has no pan/tilt/zoom function, the other controls are no keys).
const char* MenuCommand(LiveControl key);
const char* PtzCommand(LiveControl key);

// Whether a control can be used: the camera's keys need control rights,
// are held while a photo is taken, and Enter means nothing to pan/tilt/zoom.
bool IsControlEnabled(LiveControl control, KeyMode mode, bool hasControl, bool snapshotPending);

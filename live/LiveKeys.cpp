/*
 * Maps each direction key to the protocol command it sends in menu mode and in pan/tilt/zoom mode,
 * through one table indexed by the key's enum value, and decides whether a live control can be
 * used from the key mode, control rights and a pending snapshot.
 */
#include "live/LiveKeys.h"

#include "protocol/Protocol.h"

namespace {

struct KeyCommands {
    const char* menu;
    const char* ptz;
};

// In the order of LiveControl's direction keys.
const KeyCommands DirectionCommands[DirectionKeyCount] = {
    {Protocol::MenuUp, Protocol::PtzNear},     {Protocol::MenuDown, Protocol::PtzFar},
    {Protocol::MenuLeft, Protocol::PtzWide},   {Protocol::MenuRight, Protocol::PtzTele},
    {Protocol::MenuEnter, nullptr},
};

const KeyCommands* CommandsOf(LiveControl key)
{
    // The index works only while Up to Enter are the enum's first five values; Record, Snapshot
    // and ModeChoice (5 to 7) fall past the table and give nullptr.
    const int index = static_cast<int>(key);
    return index < DirectionKeyCount ? &DirectionCommands[index] : nullptr;
}

}  // namespace

const char* MenuCommand(LiveControl key)
{
    const KeyCommands* commands = CommandsOf(key);
    return commands != nullptr ? commands->menu : nullptr;
}

const char* PtzCommand(LiveControl key)
{
    const KeyCommands* commands = CommandsOf(key);
    return commands != nullptr ? commands->ptz : nullptr;
}

bool IsControlEnabled(LiveControl control, KeyMode mode, bool hasControl, bool snapshotPending)
{
    if (!hasControl)
        return false;
    // The mode may change while a photo is taken: it sends nothing.
    if (control == LiveControl::ModeChoice)
        return true;
    // Checked after ModeChoice, so a pending photo holds every key except the mode choice.
    if (snapshotPending)
        return false;
    // Enter counts only in menu mode; Record and Snapshot stay enabled here.
    return control != LiveControl::Enter || mode == KeyMode::Menu;
}

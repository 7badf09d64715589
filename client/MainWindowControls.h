#pragma once

// What the main window offers follows from this state alone; the window
// keeps it and derives every button and action from it after each change.
struct MainWindowState
{
    bool connecting = false;
    bool connected = false;
    // A camera operation holds the window: the listing, a delete, online play.
    bool busy = false;
    // The operation that holds the window is the listing, which its own
    // button stops.
    bool listing = false;
    bool downloading = false;
    bool liveOpen = false;
    // From the settings read until the camera takes requests from the
    // buttons again after its dialog.
    bool settingOpen = false;
    bool playerOpen = false;
};

struct MainWindowControls
{
    enum class ConnectLabel { Connect, Connecting, Disconnect };

    bool connect = false;
    bool send = false;
    bool fileList = false;
    bool download = false;
    bool onlinePlay = false;
    bool deleteFiles = false;
    bool cameraSetup = false;
    bool liveVideo = false;
    bool localSetup = false;
    bool filePlayer = false;
    // The actions reached by keys; without a link the camera's ask for one.
    // Ctrl+O is off while the file player is open, whose button stays
    // usable and plays the next choice in the same window.
    bool filePlayerAction = false;
    bool cameraSetupAction = false;
    bool liveVideoAction = false;
    bool rowsSelectable = false;
    bool waitCursor = false;
    ConnectLabel connectLabel = ConnectLabel::Connect;
    // The running listing and the running download are stopped by the
    // button that started them.
    bool fileListStops = false;
    bool downloadStops = false;
};

MainWindowControls DeriveControls(const MainWindowState& state);

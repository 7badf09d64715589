#include "client/MainWindowControls.h"

MainWindowControls DeriveControls(const MainWindowState& state)
{
    MainWindowControls controls;
    // The camera takes a new request from the buttons: nothing else holds it.
    const bool cameraFree = state.connected && !state.busy && !state.liveOpen && !state.settingOpen;
    // A download runs over its own connections: only the camera's file
    // operations wait for it.
    const bool filesFree = cameraFree && !state.downloading;

    controls.connect = !state.connecting && (!state.connected || (!state.busy && !state.downloading));
    controls.send = state.connected && !state.busy && !state.downloading;
    controls.fileList = state.connected && (state.listing || filesFree);
    controls.download = state.downloading || cameraFree;
    controls.onlinePlay = filesFree;
    controls.deleteFiles = filesFree;
    controls.cameraSetup = cameraFree;
    controls.liveVideo = cameraFree;
    controls.localSetup = !state.busy && !state.liveOpen && !state.settingOpen;
    controls.filePlayer = !state.busy && !state.downloading;
    controls.filePlayerAction = controls.filePlayer && !state.playerOpen;
    controls.cameraSetupAction = !state.connected || controls.cameraSetup;
    // Checked while the live window is open: the same keys close it.
    controls.liveVideoAction = !state.connected || (!state.busy && !state.settingOpen);
    controls.rowsSelectable = !state.downloading;
    controls.waitCursor = state.busy;
    controls.connectLabel = state.connected    ? MainWindowControls::ConnectLabel::Disconnect
                            : state.connecting ? MainWindowControls::ConnectLabel::Connecting
                                               : MainWindowControls::ConnectLabel::Connect;
    controls.fileListStops = state.listing;
    controls.downloadStops = state.downloading;
    return controls;
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Client for the Wi-Fi dash camera</source>
        <translation>Client for the Wi-Fi dash camera</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>File %1 of %2</source>
        <translation>File %1 of %2</translation>
    </message>
    <message>
        <source>File %1 of %2  %3/s</source>
        <translation>File %1 of %2  %3/s</translation>
    </message>
    <message>
        <source>File %1 of %2  %3/s  %4 left</source>
        <translation>File %1 of %2  %3/s  %4 left</translation>
    </message>
</context>
<context>
    <name>FileTable</name>
    <message>
        <source>Already in the video folder</source>
        <translation>Already in the video folder</translation>
    </message>
</context>
<context>
    <name>JpgViewer</name>
    <message>
        <source>This picture is too large to show.</source>
        <translation>This picture is too large to show.</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>MRecord</source>
        <translation>MRecord</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>PTZ</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Near</source>
        <translation>Near</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Far</source>
        <translation>Far</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Wide</source>
        <translation>Wide</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Tele</source>
        <translation>Tele</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Stop MRec</source>
        <translation>Stop MRec</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>Manual recording</translation>
    </message>
    <message>
        <source>Continuous recording</source>
        <translation>Continuous recording</translation>
    </message>
    <message>
        <source>Motion recording</source>
        <translation>Motion recording</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>Not recording</translation>
    </message>
    <message>
        <source>Recording state</source>
        <translation>Recording state</translation>
    </message>
    <message>
        <source>GPS state</source>
        <translation>GPS state</translation>
    </message>
    <message>
        <source>GPS on</source>
        <translation>GPS on</translation>
    </message>
    <message>
        <source>GPS off</source>
        <translation>GPS off</translation>
    </message>
    <message>
        <source>Norva_DVR LiveWindow</source>
        <translation>Norva_DVR LiveWindow</translation>
    </message>
    <message>
        <source>GPS status</source>
        <translation>GPS status</translation>
    </message>
    <message>
        <source>Camera recording status</source>
        <translation>Camera recording status</translation>
    </message>
    <message>
        <source>Norva_DVR LiveWindow (snapshot not confirmed)</source>
        <translation>Norva_DVR LiveWindow (snapshot not confirmed)</translation>
    </message>
</context>
<context>
    <name>LocalSetting</name>
    <message>
        <source>Video Path</source>
        <translation>Video Path</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>Camera IP</source>
        <translation>Camera IP</translation>
    </message>
    <message>
        <source>CameraPort</source>
        <translation>CameraPort</translation>
    </message>
    <message>
        <source>List File With Thumbnail</source>
        <translation>List File With Thumbnail</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - File create fail !!!</source>
        <translation>&quot;%1&quot; - File create fail !!!</translation>
    </message>
    <message>
        <source>Select Video Directory</source>
        <translation>Select Video Directory</translation>
    </message>
    <message>
        <source>The range of server IP address would be 192.168.0.1 - 192.168.255.255!</source>
        <translation>The range of server IP address would be 192.168.0.1 - 192.168.255.255!</translation>
    </message>
    <message>
        <source>The new IP address will take effect while next time you connect.</source>
        <translation>The new IP address will take effect while next time you connect.</translation>
    </message>
    <message>
        <source>This video folder cannot be stored: its name is empty, starts with a blank or holds a line break or another control character.</source>
        <translation>This video folder cannot be stored: its name is empty, starts with a blank or holds a line break or another control character.</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Please Login</source>
        <translation>Please Login</translation>
    </message>
    <message>
        <source>Select User</source>
        <translation>Select User</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Enter Password</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> Password Incorrect !!!</source>
        <translation> Password Incorrect !!!</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TavrixCamera</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Local Setup</source>
        <translation>Local Setup</translation>
    </message>
    <message>
        <source>Camera Setup</source>
        <translation>Camera Setup</translation>
    </message>
    <message>
        <source>Live Video</source>
        <translation>Live Video</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>File List</translation>
    </message>
    <message>
        <source>Download File</source>
        <translation>Download File</translation>
    </message>
    <message>
        <source>Online Player</source>
        <translation>Online Player</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Delete File</translation>
    </message>
    <message>
        <source>File Player</source>
        <translation>File Player</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Open URL</source>
        <translation>Open URL</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>Camera Setting</translation>
    </message>
    <message>
        <source>Live video</source>
        <translation>Live video</translation>
    </message>
    <message>
        <source>Local Setting</source>
        <translation>Local Setting</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Disonnected...</source>
        <translation>Disonnected...</translation>
    </message>
    <message>
        <source>Unknown...</source>
        <translation>Unknown...</translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation>Stop Download</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Connect lost, please connect to device.
</source>
        <translation>Connect lost, please connect to device.
</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Connect timeout...</source>
        <translation>Connect timeout...</translation>
    </message>
    <message>
        <source>Connected...</source>
        <translation>Connected...</translation>
    </message>
    <message>
        <source>Connection getting lost !!!</source>
        <translation>Connection getting lost !!!</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>Recording...</translation>
    </message>
    <message>
        <source>Idle...</source>
        <translation>Idle...</translation>
    </message>
    <message>
        <source>The Device is not matched!</source>
        <translation>The Device is not matched!</translation>
    </message>
    <message>
        <source>The camera did not answer. The operation was stopped; please try again.</source>
        <translation>The camera did not answer. The operation was stopped; please try again.</translation>
    </message>
    <message>
        <source>The camera has not identified itself yet. Please wait a moment and try again.</source>
        <translation>The camera has not identified itself yet. Please wait a moment and try again.</translation>
    </message>
    <message>
        <source>Please log in before changing the camera.
Log in now?</source>
        <translation>Please log in before changing the camera.
Log in now?</translation>
    </message>
    <message>
        <source>Network setting is changed, please re-run this App!</source>
        <translation>Network setting is changed, please re-run this App!</translation>
    </message>
    <message>
        <source>Resolution setting is changed, Live View will restart.</source>
        <translation>Resolution setting is changed, Live View will restart.</translation>
    </message>
    <message>
        <source>SD Error !!!
</source>
        <translation>SD Error !!!
</translation>
    </message>
    <message>
        <source>Find : </source>
        <translation>Find : </translation>
    </message>
    <message>
        <source>Delete : </source>
        <translation>Delete : </translation>
    </message>
    <message>
        <source>File listing ...</source>
        <translation>File listing ...</translation>
    </message>
    <message>
        <source>The camera listed more than %1 files; the listing was stopped there.</source>
        <translation>The camera listed more than %1 files; the listing was stopped there.</translation>
    </message>
    <message>
        <source>Please re-selecet.</source>
        <translation>Please re-selecet.</translation>
    </message>
    <message>
        <source>These files cannot be used and were left out:
%1</source>
        <translation>These files cannot be used and were left out:
%1</translation>
    </message>
    <message>
        <source>File not found!!!</source>
        <translation>File not found!!!</translation>
    </message>
    <message>
        <source>File download fail. Please check connection!!!</source>
        <translation>File download fail. Please check connection!!!</translation>
    </message>
    <message>
        <source>Download canceled!!!</source>
        <translation>Download canceled!!!</translation>
    </message>
    <message>
        <source>Files cannot be saved in the video folder &quot;%1&quot;.
Please choose another folder in Local Setup.</source>
        <translation>Files cannot be saved in the video folder &quot;%1&quot;.
Please choose another folder in Local Setup.</translation>
    </message>
    <message>
        <source>Playing videos from the camera is not available in this version. Download the file to play it.</source>
        <translation>Playing videos from the camera is not available in this version. Download the file to play it.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected file(s)?</source>
        <translation>Are you sure you want to delete the selected file(s)?</translation>
    </message>
    <message>
        <source>Open download folder</source>
        <translation>Open download folder</translation>
    </message>
    <message>
        <source>The download folder &quot;%1&quot; cannot be opened.</source>
        <translation>The download folder &quot;%1&quot; cannot be opened.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Client for the Wi-Fi dash camera</source>
        <translation>Client for the Wi-Fi dash camera</translation>
    </message>
    <message>
        <source>English and Japanese interface; this About window; a desktop entry and a Debian package; the main window remembers its place; download progress with speed and time left; files already downloaded are marked.</source>
        <translation>English and Japanese interface; this About window; a desktop entry and a Debian package; the main window remembers its place; download progress with speed and time left; files already downloaded are marked.</translation>
    </message>
    <message>
        <source>Headless sync for cron with resumable downloads; the live view with its keys, clock and GPS state.</source>
        <translation>Headless sync for cron with resumable downloads; the live view with its keys, clock and GPS state.</translation>
    </message>
    <message>
        <source>A login is needed before the camera&apos;s settings or files can be changed; downloads never replace a file with a broken one.</source>
        <translation>A login is needed before the camera&apos;s settings or files can be changed; downloads never replace a file with a broken one.</translation>
    </message>
    <message>
        <source>First release: connect, file list, download, delete and the picture viewer.</source>
        <translation>First release: connect, file list, download, delete and the picture viewer.</translation>
    </message>
    <message>
        <source>Join the camera&apos;s Wi-Fi network, start Norva_DVR and press Connect. File List reads the recordings and pictures on the camera&apos;s SD card; select rows to download them into the video folder chosen in Local Setup, to show a picture, or to delete them on the camera. Files already in the video folder are marked in the Status column. Live Video shows the camera&apos;s picture (Ctrl+L); Camera Setup (Ctrl+I) changes the camera after a login with the password the camera reports. The interface language is chosen in Local Setup.</source>
        <translation>Join the camera&apos;s Wi-Fi network, start Norva_DVR and press Connect. File List reads the recordings and pictures on the camera&apos;s SD card; select rows to download them into the video folder chosen in Local Setup, to show a picture, or to delete them on the camera. Files already in the video folder are marked in the Status column. Live Video shows the camera&apos;s picture (Ctrl+L); Camera Setup (Ctrl+I) changes the camera after a login with the password the camera reports. The interface language is chosen in Local Setup.</translation>
    </message>
    <message>
        <source>A recording may be evidence after an accident: download it before you delete it or format the card. Deleting and formatting on the camera cannot be undone. Do not operate the program or the camera while driving. Norva_DVR is provided as it is, without warranty of any kind.</source>
        <translation>A recording may be evidence after an accident: download it before you delete it or format the card. Deleting and formatting on the camera cannot be undone. Do not operate the program or the camera while driving. Norva_DVR is provided as it is, without warranty of any kind.</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>Disclaimer</source>
        <translation>Disclaimer</translation>
    </message>
    <message>
        <source>Release history</source>
        <translation>Release history</translation>
    </message>
    <message>
        <source>Build Date (%1  -  %2)</source>
        <translation>Build Date (%1  -  %2)</translation>
    </message>
    <message>
        <source>Norva_DVR Version:%1</source>
        <translation>Norva_DVR Version:%1</translation>
    </message>
</context>
<context>
    <name>CameraSettingDlg</name>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>DVR configure</source>
        <translation>DVR configure</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Mid</source>
        <translation>Mid</translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation>HIGH</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Frame Rate</translation>
    </message>
    <message>
        <source>1 FPS</source>
        <translation>1 FPS</translation>
    </message>
    <message>
        <source>2 FPS</source>
        <translation>2 FPS</translation>
    </message>
    <message>
        <source>3 FPS</source>
        <translation>3 FPS</translation>
    </message>
    <message>
        <source>4 FPS</source>
        <translation>4 FPS</translation>
    </message>
    <message>
        <source>5 FPS</source>
        <translation>5 FPS</translation>
    </message>
    <message>
        <source>6 FPS</source>
        <translation>6 FPS</translation>
    </message>
    <message>
        <source>7 FPS</source>
        <translation>7 FPS</translation>
    </message>
    <message>
        <source>8 FPS</source>
        <translation>8 FPS</translation>
    </message>
    <message>
        <source>9 FPS</source>
        <translation>9 FPS</translation>
    </message>
    <message>
        <source>10 FPS</source>
        <translation>10 FPS</translation>
    </message>
    <message>
        <source>11 FPS</source>
        <translation>11 FPS</translation>
    </message>
    <message>
        <source>12 FPS</source>
        <translation>12 FPS</translation>
    </message>
    <message>
        <source>13 FPS</source>
        <translation>13 FPS</translation>
    </message>
    <message>
        <source>14 FPS</source>
        <translation>14 FPS</translation>
    </message>
    <message>
        <source>15 FPS</source>
        <translation>15 FPS</translation>
    </message>
    <message>
        <source>16 FPS</source>
        <translation>16 FPS</translation>
    </message>
    <message>
        <source>17 FPS</source>
        <translation>17 FPS</translation>
    </message>
    <message>
        <source>18 FPS</source>
        <translation>18 FPS</translation>
    </message>
    <message>
        <source>19 FPS</source>
        <translation>19 FPS</translation>
    </message>
    <message>
        <source>20 FPS</source>
        <translation>20 FPS</translation>
    </message>
    <message>
        <source>21 FPS</source>
        <translation>21 FPS</translation>
    </message>
    <message>
        <source>22 FPS</source>
        <translation>22 FPS</translation>
    </message>
    <message>
        <source>23 FPS</source>
        <translation>23 FPS</translation>
    </message>
    <message>
        <source>24 FPS</source>
        <translation>24 FPS</translation>
    </message>
    <message>
        <source>25 FPS</source>
        <translation>25 FPS</translation>
    </message>
    <message>
        <source>26 FPS</source>
        <translation>26 FPS</translation>
    </message>
    <message>
        <source>27 FPS</source>
        <translation>27 FPS</translation>
    </message>
    <message>
        <source>28 FPS</source>
        <translation>28 FPS</translation>
    </message>
    <message>
        <source>29 FPS</source>
        <translation>29 FPS</translation>
    </message>
    <message>
        <source>30 FPS</source>
        <translation>30 FPS</translation>
    </message>
    <message>
        <source>MotionDetect</source>
        <translation>MotionDetect</translation>
    </message>
    <message>
        <source>Motion Sensitivity</source>
        <translation>Motion Sensitivity</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>Schedule Record</source>
        <translation>Schedule Record</translation>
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
        <source>Date Time</source>
        <translation>Date Time</translation>
    </message>
    <message>
        <source>The date and time will set to device immediately.</source>
        <translation>The date and time will set to device immediately.</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>WLAN Settings</source>
        <translation>WLAN Settings</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>Current Password</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Video Length</source>
        <translation>Video Length</translation>
    </message>
    <message>
        <source>1 Min</source>
        <translation>1 Min</translation>
    </message>
    <message>
        <source>3 Min</source>
        <translation>3 Min</translation>
    </message>
    <message>
        <source>5 Min</source>
        <translation>5 Min</translation>
    </message>
    <message>
        <source>Boot Record </source>
        <translation>Boot Record </translation>
    </message>
    <message>
        <source>Video Out</source>
        <translation>Video Out</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>00</source>
        <translation>00</translation>
    </message>
    <message>
        <source>01</source>
        <translation>01</translation>
    </message>
    <message>
        <source>02</source>
        <translation>02</translation>
    </message>
    <message>
        <source>03</source>
        <translation>03</translation>
    </message>
    <message>
        <source>04</source>
        <translation>04</translation>
    </message>
    <message>
        <source>05</source>
        <translation>05</translation>
    </message>
    <message>
        <source>06</source>
        <translation>06</translation>
    </message>
    <message>
        <source>07</source>
        <translation>07</translation>
    </message>
    <message>
        <source>08</source>
        <translation>08</translation>
    </message>
    <message>
        <source>09</source>
        <translation>09</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>17</source>
        <translation>17</translation>
    </message>
    <message>
        <source>18</source>
        <translation>18</translation>
    </message>
    <message>
        <source>19</source>
        <translation>19</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>21</source>
        <translation>21</translation>
    </message>
    <message>
        <source>22</source>
        <translation>22</translation>
    </message>
    <message>
        <source>23</source>
        <translation>23</translation>
    </message>
    <message>
        <source>Format SD</source>
        <translation>Format SD</translation>
    </message>
    <message>
        <source>Factory default</source>
        <translation>Factory default</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Current password is incorrect!</source>
        <translation>Current password is incorrect!</translation>
    </message>
    <message>
        <source>The length of password must be 8~63 characters!</source>
        <translation>The length of password must be 8~63 characters!</translation>
    </message>
    <message>
        <source>New password and confirmation do not match!</source>
        <translation>New password and confirmation do not match!</translation>
    </message>
    <message>
        <source>The length of WIFI SSID must be 2~32bytes limit!</source>
        <translation>The length of WIFI SSID must be 2~32bytes limit!</translation>
    </message>
    <message>
        <source>The WIFI SSID and password must not contain &quot;CMD_&quot;!</source>
        <translation>The WIFI SSID and password must not contain &quot;CMD_&quot;!</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Do you really want to format SD?
</source>
        <translation>Do you really want to format SD?
</translation>
    </message>
    <message>
        <source>Format successed.</source>
        <translation>Format successed.</translation>
    </message>
    <message>
        <source>Format failed.</source>
        <translation>Format failed.</translation>
    </message>
    <message>
        <source>The camera stopped answering while formatting the SD card.</source>
        <translation>The camera stopped answering while formatting the SD card.</translation>
    </message>
    <message>
        <source>Do you really want to recovery?
</source>
        <translation>Do you really want to recovery?
</translation>
    </message>
    <message>
        <source>Please re-run this APP while recover successed.</source>
        <translation>Please re-run this APP while recover successed.</translation>
    </message>
    <message>
        <source>Open image file</source>
        <translation>Open image file</translation>
    </message>
    <message>
        <source>img files(*)</source>
        <translation>img files(*)</translation>
    </message>
    <message>
        <source>The firmware file cannot be read or is empty:
%1</source>
        <translation>The firmware file cannot be read or is empty:
%1</translation>
    </message>
    <message>
        <source>The firmware file could not be read to the end; the update was stopped.</source>
        <translation>The firmware file could not be read to the end; the update was stopped.</translation>
    </message>
    <message>
        <source>The camera did not accept the firmware upload connection.</source>
        <translation>The camera did not accept the firmware upload connection.</translation>
    </message>
    <message>
        <source>The firmware upload connection was lost before the whole file was sent.</source>
        <translation>The firmware upload connection was lost before the whole file was sent.</translation>
    </message>
    <message>
        <source>The camera did not report whether it accepted the firmware.</source>
        <translation>The camera did not report whether it accepted the firmware.</translation>
    </message>
    <message>
        <source>The camera never reported formatting the SD card: it may not have been formatted.</source>
        <translation>The camera never reported formatting the SD card: it may not have been formatted.</translation>
    </message>
    <message>
        <source>The password may hold only ASCII letters, digits, spaces and symbols!</source>
        <translation>The password may hold only ASCII letters, digits, spaces and symbols!</translation>
    </message>
    <message>
        <source>Use this computer&apos;s time</source>
        <translation>Use this computer&apos;s time</translation>
    </message>
    <message>
        <source>The camera did not take every new setting:</source>
        <translation>The camera did not take every new setting:</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>The camera did not take the new Wi-Fi password.</source>
        <translation>The camera did not take the new Wi-Fi password.</translation>
    </message>
    <message>
        <source>%1: asked %2, the camera still reports %3</source>
        <translation>%1: asked %2, the camera still reports %3</translation>
    </message>
    <message>
        <source>On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>No file list was made since connecting, so how many files the card holds is unknown. All of them will be erased.</source>
        <translation>No file list was made since connecting, so how many files the card holds is unknown. All of them will be erased.</translation>
    </message>
    <message>
        <source>Files on the card at the last file list: %1. All of them will be erased.</source>
        <translation>Files on the card at the last file list: %1. All of them will be erased.</translation>
    </message>
    <message>
        <source>Formatting the SD card...</source>
        <translation>Formatting the SD card...</translation>
    </message>
    <message>
        <source>Firmware images (*.img *.bin)</source>
        <translation>Firmware images (*.img *.bin)</translation>
    </message>
    <message>
        <source>Update the camera with %1 (%2, CRC %3)? Do not switch the camera off.</source>
        <translation>Update the camera with %1 (%2, CRC %3)? Do not switch the camera off.</translation>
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
    <name>DownloadSummaryBar</name>
    <message>
        <source>Saved %1, failed %2, skipped %3 (already there) in %4</source>
        <translation>Saved %1, failed %2, skipped %3 (already there) in %4</translation>
    </message>
</context>
<context>
    <name>FilePlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>Equalizer</translation>
    </message>
    <message>
        <source>Norva_DVR - Video File Player</source>
        <translation>Norva_DVR - Video File Player</translation>
    </message>
    <message>
        <source>Norva_DVR - Online Video Player</source>
        <translation>Norva_DVR - Online Video Player</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Speed %1x</source>
        <translation>Speed %1x</translation>
    </message>
    <message>
        <source>Previous file</source>
        <translation>Previous file</translation>
    </message>
    <message>
        <source>Next file</source>
        <translation>Next file</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>Export clip</translation>
    </message>
    <message>
        <source>Clip saved: %1</source>
        <translation>Clip saved: %1</translation>
    </message>
    <message>
        <source>The clip could not be exported: %1</source>
        <translation>The clip could not be exported: %1</translation>
    </message>
    <message>
        <source>Clip export cancelled.</source>
        <translation>Clip export cancelled.</translation>
    </message>
    <message>
        <source>There is no picture to save yet.</source>
        <translation>There is no picture to save yet.</translation>
    </message>
    <message>
        <source>Picture saved: %1</source>
        <translation>Picture saved: %1</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1</source>
        <translation>The picture could not be saved to %1</translation>
    </message>
    <message>
        <source>The end (O) lies before the start (I).</source>
        <translation>The end (O) lies before the start (I).</translation>
    </message>
    <message>
        <source>Set the start with I and the end with O first.</source>
        <translation>Set the start with I and the end with O first.</translation>
    </message>
    <message>
        <source>Exporting the clip to %1</source>
        <translation>Exporting the clip to %1</translation>
    </message>
    <message>
        <source>It starts at %1, the key frame before the start mark.</source>
        <translation>It starts at %1, the key frame before the start mark.</translation>
    </message>
    <message>
        <source>%1 ends at %2</source>
        <extracomment>%1 a recording&apos;s file name, %2 where in it its pictures end (mm:ss.zzz)</extracomment>
        <translation>%1 ends at %2</translation>
    </message>
    <message>
        <source>The clip is %1 s, not %2 s: %3.</source>
        <extracomment>%1 the clip&apos;s length, %2 the length its marks asked for, %3 which recordings end early</extracomment>
        <translation>The clip is %1 s, not %2 s: %3.</translation>
    </message>
    <message>
        <source>A symbolic link has the name %1: the picture was not saved.</source>
        <translation>A symbolic link has the name %1: the picture was not saved.</translation>
    </message>
    <message>
        <source>There is no picture to mark yet.</source>
        <translation>There is no picture to mark yet.</translation>
    </message>
</context>
<context>
    <name>FileTable</name>
    <message>
        <source>Already in the video folder</source>
        <translation>Already in the video folder</translation>
    </message>
    <message>
        <source>Protected recording: the camera does not record over it</source>
        <translation>Protected recording: the camera does not record over it</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Filename</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Download %</source>
        <translation>Download %</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>X</source>
        <comment>row state: deleted from the camera, or not found there</comment>
        <translation>X</translation>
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
    <message>
        <source>The camera&apos;s live stream is not answering. Still trying...</source>
        <translation>The camera&apos;s live stream is not answering. Still trying...</translation>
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
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Maintenance</translation>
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
    <message>
        <source>Firmware Update successed, Please re-connect to DVR while booted...</source>
        <translation>Firmware Update successed, Please re-connect to DVR while booted...</translation>
    </message>
    <message>
        <source>Firmware Update Failed...</source>
        <translation>Firmware Update Failed...</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Video files(*</source>
        <translation>Video files(*</translation>
    </message>
    <message>
        <source>The connection to the camera was lost while playing. Please check the connection and try again.</source>
        <translation>The connection to the camera was lost while playing. Please check the connection and try again.</translation>
    </message>
    <message>
        <source>Bad video file !!!</source>
        <translation>Bad video file !!!</translation>
    </message>
    <message>
        <source>The camera refused the file.</source>
        <translation>The camera refused the file.</translation>
    </message>
    <message>
        <source>The camera has not identified itself yet. Please wait a moment and try again.</source>
        <translation>The camera has not identified itself yet. Please wait a moment and try again.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Protected</source>
        <translation>Protected</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Download new files</source>
        <translation>Download new files</translation>
    </message>
    <message>
        <source>Download every listed file that is not yet in the video folder</source>
        <translation>Download every listed file that is not yet in the video folder</translation>
    </message>
    <message>
        <source>These files are already in the video folder with the size the camera lists:
%1

Download them again?</source>
        <translation>These files are already in the video folder with the size the camera lists:
%1

Download them again?</translation>
    </message>
    <message>
        <source>WLAN :</source>
        <translation>WLAN :</translation>
    </message>
    <message>
        <source>Camera :</source>
        <translation>Camera :</translation>
    </message>
    <message>
        <source>The camera took the new settings.</source>
        <translation>The camera took the new settings.</translation>
    </message>
    <message>
        <source>Filter by any column</source>
        <translation>Filter by any column</translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1, %2 protected</source>
        <translation>
            <numerusform>%n file, %1, %2 protected</numerusform>
            <numerusform>%n files, %1, %2 protected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The selection holds %n protected recording(s):</source>
        <translation>
            <numerusform>The selection holds %n protected recording:</numerusform>
            <numerusform>The selection holds %n protected recordings:</numerusform>
        </translation>
    </message>
</context>
</TS>

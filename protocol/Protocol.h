/*
 * Holds the camera protocol as C string and integer constants in one namespace. They are grouped
 * as transport, requests, replies and notices, reply keys, file types, HTTP paths and product ids.
 * Several requests end in ':' for a value, and some carry a fixed value after it. Several replies
 * share a stem and differ only in their ending, so a shared prefix alone does not tell them apart.
 * Nothing here joins the pieces into a message.
 */
#pragma once

// Every text of the camera's command protocol, defined once. The client and
// the camera emulator both speak from this header, so a renamed message can
// never drift between the two sides.

namespace Protocol {

// Transport
inline constexpr char CameraAddress[] = "192.168.100.1";
// These four ports are CameraEndpoint's defaults. ParsePort accepts 1 to 65535 for a replacement.
inline constexpr int CommandPort = 8888;
inline constexpr int UploadPort = 18890;
// CameraFileUrl writes no port when the endpoint's equals this one, so only another port, such as
// 8080, appears in the address.
inline constexpr int HttpPort = 80;
// LiveStreamUrl likewise leaves out a port equal to this one.
inline constexpr int RtspPort = 554;

// Every message starts with this; the framer cuts before it.
inline constexpr char MessagePrefix[] = "CMD_";

// Requests (client -> camera)
inline constexpr char GetProductId[] = "CMD_GET_PRODUCTID";
// The five AckRecording replies share the stem "CMD_ACK_GET_Control_Recording_" and differ only in
// the last word.
inline constexpr char GetControlRecording[] = "CMD_GET_Control_Recording";
inline constexpr char GetFormatStatus[] = "CMD_GET_FORMAT_STATUS";
// Ends in ':' for one of the FileType texts, such as "lock".
inline constexpr char GetFileType[] = "CMD_GETFCAMFILETYPE:";
inline constexpr char NextFile[] = "CMD_NEXTFILE";
// DeleteTypeKey and DeleteFormTail are pieces of the same request and have no "CMD_" prefix. The
// tail holds "FORM:0" and "END" together.
inline constexpr char DeleteFileName[] = "CMD_DELFCAMFILENAME:";
inline constexpr char DeleteTypeKey[] = "TYPE:";
inline constexpr char DeleteFormTail[] = "FORM:0END";
inline constexpr char GetFileStop[] = "CMD_GET_FILE_STOP";
inline constexpr char GetWifi[] = "CMD_GETWIFI";
inline constexpr char GetScheduleConfig[] = "CMD_GET_SCHED_CNFG";
inline constexpr char GetFrontSettingResolution[] = "CMD_GET_FRONT_SETTING_RESPLUTION";
inline constexpr char GetFrontCameraResolution[] = "CMD_GET_FRONT_CAMERARESPLUTION";
inline constexpr char GetArgSetting[] = "CMD_GET_ARGSETTING";
// The value "front" is part of the text, as it is in NoticeFrontCamera.
inline constexpr char SetFrontCamera[] = "CMD_ARGSETTINGFront_camera:front";
// "CMD_ARGSETTING", a key from ArgSettingKeys and ':' give Videolength, BootRecord,
// MotionDetection, MotionSensitivity, Language and FrameRate. Quality (key "QUAITY") and CVBS (key
// "CVBSOUT") do not follow that pattern.
inline constexpr char SetVideoLength[] = "CMD_ARGSETTINGVideolength:";
inline constexpr char SetQuality[] = "CMD_ARGSETTINGQuality:";
inline constexpr char SetFrameRate[] = "CMD_ARGSETTINGFrameRate:";
inline constexpr char SetBootRecord[] = "CMD_ARGSETTINGBootRecord:";
inline constexpr char SetMotionDetection[] = "CMD_ARGSETTINGMotionDetection:";
inline constexpr char SetMotionSensitivity[] = "CMD_ARGSETTINGMotionSensitivity:";
inline constexpr char SetLanguage[] = "CMD_ARGSETTINGLanguage:";
inline constexpr char SetCvbs[] = "CMD_ARGSETTINGCVBS:";
inline constexpr char SetWifiName[] = "CMD_SETWIFIWIFINAME:";
// A key inside the wifi-name request, not a message of its own.
inline constexpr char SetWifiPasswordKey[] = "PASSWD:";
inline constexpr char SetHwChannel[] = "CMD_SET_HW_CHANNEL:";
inline constexpr char SetScheduleConfig[] = "CMD_SET_SCHED_CNFG";
inline constexpr char SetDate[] = "CMD_ARGSETTINGDateSet:";
// ":Format" is part of the text, so no value follows.
inline constexpr char FormatCard[] = "CMD_ARGSETTINGFormat:Format";
inline constexpr char FactoryReset[] = "CMD_ARGSETTINGRecovery";
inline constexpr char OtaUploadFileCrc[] = "CMD_OTA_Upload_FileCRC:";
inline constexpr char OtaUpdate[] = "CMD_OTA_Update";
// The ":0" is part of the text as well.
inline constexpr char SetLiveVideo[] = "CMD_SET_LIVE_VIDEO:0";
inline constexpr char RtspTransStart[] = "CMD_RTSP_TRANS_START";
inline constexpr char RtspTransStop[] = "CMD_RTSP_TRANS_STOP";
inline constexpr char LiveStop[] = "CMD_LIVE_STOP";
inline constexpr char GetGpsStatus[] = "CMD_GET_GpsStatus";
inline constexpr char GetCurrentDateTime[] = "CMD_GET_CurrentDateTime";
// These two differ only after the colon, and neither takes a value.
inline constexpr char ControlRecordingOn[] = "CMD_Control_Recording:on";
inline constexpr char ControlRecordingOff[] = "CMD_Control_Recording:off";
inline constexpr char ControlPhotograph[] = "CMD_Control_Photograph";
inline constexpr char MenuUp[] = "CMD_CAMERA_MENU_UP";
inline constexpr char MenuDown[] = "CMD_CAMERA_MENU_DOWN";
inline constexpr char MenuLeft[] = "CMD_CAMERA_MENU_LEFT";
inline constexpr char MenuRight[] = "CMD_CAMERA_MENU_RIGHT";
inline constexpr char MenuEnter[] = "CMD_CAMERA_MENU_ENTER";
// The PTZ texts have no colon and take no value.
inline constexpr char PtzNear[] = "CMD_SET_UTC_PTZNear";
inline constexpr char PtzFar[] = "CMD_SET_UTC_PTZFar";
inline constexpr char PtzWide[] = "CMD_SET_UTC_PTZWide";
inline constexpr char PtzTele[] = "CMD_SET_UTC_PTZTele";
inline constexpr char PtzReset[] = "CMD_SET_UTC_PTZReset";

// Replies and notices (camera -> client)
inline constexpr char AckCurrentDateTime[] = "CMD_ACK_CurrentDateTime:";
// Ends in ':' like AckCurrentDateTime, with the rest of the reply following it.
inline constexpr char AckGpsStatus[] = "CMD_ACK_GpsStatus:";
inline constexpr char AckRecordingManual[] = "CMD_ACK_GET_Control_Recording_MANUAL";
inline constexpr char AckRecordingConti[] = "CMD_ACK_GET_Control_Recording_CONTI";
inline constexpr char AckRecordingMotion[] = "CMD_ACK_GET_Control_Recording_MOTION";
inline constexpr char AckRecordingBusy[] = "CMD_ACK_GET_Control_Recording_BUSY";
inline constexpr char AckRecordingIdle[] = "CMD_ACK_GET_Control_Recording_IDLE";
inline constexpr char AckProductId[] = "CMD_ACK_PRODUCTID";
// These two begin "CMD_ACK_GET_" and end in '_'. AckAdminPassword and AckMaintPassword begin
// "CMD_ACK_" and end with the word.
inline constexpr char AckGetAdminPassword[] = "CMD_ACK_GET_AdministartorPassword_";
inline constexpr char AckGetMaintPassword[] = "CMD_ACK_GET_MaintenancePassword_";
inline constexpr char NoticeCamFileName[] = "CMD_CB_GETCAMFILENAME:";
// Equals DeleteTypeKey followed by FileTypePicture, a fragment without the "CMD_" prefix.
inline constexpr char NoticePictureType[] = "TYPE:picture";
// These three begin "CMD_GET_ACK_", not "CMD_ACK_" as AckProductId does.
inline constexpr char AckFormatStatusErr[] = "CMD_GET_ACK_FORMAT_STATUS_ERR";
inline constexpr char AckFormatStatusBusy[] = "CMD_GET_ACK_FORMAT_STATUS_BUSY";
inline constexpr char AckFormatStatusIdle[] = "CMD_GET_ACK_FORMAT_STATUS_IDLE";
inline constexpr char NoticeFormatFinish[] = "CMD_CB_Format:Finish";
// Neither this nor NoticeCamFileName is a prefix of the other: that one adds "CB_" and a colon.
inline constexpr char CamFileName[] = "CMD_GETCAMFILENAME";
inline constexpr char AckCamFileFinish[] = "CMD_ACK_GETCAMFILE_FINISH";
// The delete replies carry no "ACK". NoticeDelete ends in ':'.
inline constexpr char DeleteSuccess[] = "CMD_DELSUCCESS";
inline constexpr char DeleteFault[] = "CMD_DELFAULT";
inline constexpr char NoticeDelete[] = "CMD_CB_Delete:";
// The reply whose keys WifiInfoKeys lists.
inline constexpr char WifiInfo[] = "CMD_WIFI_INFO";
inline constexpr char AckScheduleConfig[] = "CMD_ACK_SCHED_CNFG";
inline constexpr char NoticeFrontCamera[] = "CMD_CB_FrontCamera:front";
inline constexpr char AckFrontCameraResolution[] = "CMD_ACK_FRONT_CAMERARESPLUTION";
inline constexpr char AckArgSetting[] = "CMD_ACK_GET_ARGSETTING";
inline constexpr char AckAdminPassword[] = "CMD_ACK_AdministartorPassword";
inline constexpr char AckMaintPassword[] = "CMD_ACK_MaintenancePassword";
inline constexpr char AckOtaUploadSuccess[] = "CMD_ACK_OTA_Upload_Success";
inline constexpr char AckOtaUploadFault[] = "CMD_ACK_OTA_Upload_Fault";

// Keys of the long configuration replies, in the order the camera sends them.
inline constexpr const char* WifiInfoKeys[] = {"WIFINAME", "WIFIPASSWORD", "MODE", "HW_MODE", "CHANNEL", "IGBC"};
// The same three characters end DeleteFormTail.
inline constexpr char WifiInfoEnd[] = "END";
// Thirty keys. Both sides read this one array, so an index names the same setting for the client
// and the emulator.
inline constexpr const char* ArgSettingKeys[] = {
    "Videolength", "RecordMode", "3DNR", "ADAS", "WhiteBalance", "Exposure", "MotionDetection", "DataStamp",
    "RecordAudio", "BootRecord", "Language", "Frequency", "Bright", "IDC", "FLIP", "TIME_LAPSE",
    "AUTOOFF_SCREEN", "QUAITY", "Collision", "LICENCE_PLATE", "PIP", "DVS", "KeyTone", "Time",
    "Version", "MotionSensitivity", "FrameRate", "RcSync", "CVBSOUT", "GpsUpdate"};
// The schedule keys carry no ':' of their own.
inline constexpr char ScheduleModeKey[] = "Mode";
inline constexpr char ScheduleHourKey[] = "Hour";
inline constexpr char SchedulePeriodKey[] = "Period";

// Keys of a file entry (camera -> client) after "CMD_GETCAMFILENAME:".
inline constexpr char EntryTypeKey[] = "TYPE";
// Together with EntryTypeKey these name the four fields of one entry.
inline constexpr char EntryDayKey[] = "DAY";
inline constexpr char EntryTimeKey[] = "TIME";
inline constexpr char EntryCountKey[] = "COUNT";

// File types of the listing and delete requests.
inline constexpr char FileTypeNormal[] = "normal";
// Values are lower-case as written, and "picture" also ends NoticePictureType.
inline constexpr char FileTypeLock[] = "lock";
inline constexpr char FileTypePicture[] = "picture";

// HTTP paths of the camera's file server.
inline constexpr char VideoPath[] = "/VIDEO/";
inline constexpr char PhotoPath[] = "/PHOTO/";

// The live stream path.
inline constexpr char StreamPath[] = "/stream0";

// The maker's device family: product ids start with this prefix. Before the
// camera reports its id the client holds the placeholder, which belongs to
// the same family.
inline constexpr char DeviceFamilyPrefix[] = "NV";
// Starts with DeviceFamilyPrefix, so a family check passes before the real id arrives.
inline constexpr char ProductIdPlaceholder[] = "NV00";

}  // namespace Protocol

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Client for the Wi-Fi dash camera</source>
        <translation>Wi-Fi ドライブレコーダー用クライアント</translation>
    </message>
    <message>
        <source>English and Japanese interface; this About window; a desktop entry and a Debian package; the main window remembers its place; download progress with speed and time left; files already downloaded are marked.</source>
        <translation>英語と日本語の画面表示、このバージョン情報ウィンドウ、デスクトップ項目と Debian パッケージ、メインウィンドウの位置の記憶、速度と残り時間付きのダウンロード進行表示、ダウンロード済みファイルの表示。</translation>
    </message>
    <message>
        <source>Headless sync for cron with resumable downloads; the live view with its keys, clock and GPS state.</source>
        <translation>cron から画面なしで使える同期（中断したダウンロードの再開に対応）、キー・時計・GPS 状態付きのライブ映像。</translation>
    </message>
    <message>
        <source>A login is needed before the camera&apos;s settings or files can be changed; downloads never replace a file with a broken one.</source>
        <translation>カメラの設定やファイルを変更するにはログインが必要になりました。ダウンロードが既存のファイルを壊れたファイルで置き換えることはありません。</translation>
    </message>
    <message>
        <source>First release: connect, file list, download, delete and the picture viewer.</source>
        <translation>最初のリリース：接続、ファイル一覧、ダウンロード、削除、画像ビューアー。</translation>
    </message>
    <message>
        <source>Join the camera&apos;s Wi-Fi network, start Norva_DVR and press Connect. File List reads the recordings and pictures on the camera&apos;s SD card; select rows to download them into the video folder chosen in Local Setup, to show a picture, or to delete them on the camera. Files already in the video folder are marked in the Status column. Live Video shows the camera&apos;s picture (Ctrl+L); Camera Setup (Ctrl+I) changes the camera after a login with the password the camera reports. The interface language is chosen in Local Setup.</source>
        <translation>カメラの Wi-Fi ネットワークに接続し、Norva_DVR を起動して「接続」を押してください。「ファイル一覧」でカメラの SD カードにある録画と写真を読み込みます。行を選ぶと、ローカル設定で選んだ動画の保存先へのダウンロード、写真の表示、カメラ上での削除ができます。動画の保存先にすでにあるファイルには「状態」列に印が付きます。「ライブ映像」でカメラの映像を表示します（Ctrl+L）。「カメラ設定」（Ctrl+I）では、カメラが通知するパスワードでログインした後にカメラの設定を変更できます。表示言語はローカル設定で選びます。</translation>
    </message>
    <message>
        <source>A recording may be evidence after an accident: download it before you delete it or format the card. Deleting and formatting on the camera cannot be undone. Do not operate the program or the camera while driving. Norva_DVR is provided as it is, without warranty of any kind.</source>
        <translation>録画は事故の証拠になることがあります。削除やカードのフォーマットの前にダウンロードしてください。カメラ上での削除とフォーマットは元に戻せません。運転中はこのプログラムやカメラを操作しないでください。Norva_DVR は現状のまま提供され、いかなる保証もありません。</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>使い方</translation>
    </message>
    <message>
        <source>Disclaimer</source>
        <translation>免責事項</translation>
    </message>
    <message>
        <source>Release history</source>
        <translation>更新履歴</translation>
    </message>
    <message>
        <source>Build Date (%1  -  %2)</source>
        <translation>ビルド日時 (%1  -  %2)</translation>
    </message>
    <message>
        <source>Norva_DVR Version:%1</source>
        <translation>Norva_DVR バージョン:%1</translation>
    </message>
</context>
<context>
    <name>CameraSettingDlg</name>
    <message>
        <source>Setting</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>DVR configure</source>
        <translation>ドライブレコーダー設定</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Mid</source>
        <translation>中</translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>フレームレート</translation>
    </message>
    <message>
        <source>1 FPS</source>
        <translation>1 fps</translation>
    </message>
    <message>
        <source>2 FPS</source>
        <translation>2 fps</translation>
    </message>
    <message>
        <source>3 FPS</source>
        <translation>3 fps</translation>
    </message>
    <message>
        <source>4 FPS</source>
        <translation>4 fps</translation>
    </message>
    <message>
        <source>5 FPS</source>
        <translation>5 fps</translation>
    </message>
    <message>
        <source>6 FPS</source>
        <translation>6 fps</translation>
    </message>
    <message>
        <source>7 FPS</source>
        <translation>7 fps</translation>
    </message>
    <message>
        <source>8 FPS</source>
        <translation>8 fps</translation>
    </message>
    <message>
        <source>9 FPS</source>
        <translation>9 fps</translation>
    </message>
    <message>
        <source>10 FPS</source>
        <translation>10 fps</translation>
    </message>
    <message>
        <source>11 FPS</source>
        <translation>11 fps</translation>
    </message>
    <message>
        <source>12 FPS</source>
        <translation>12 fps</translation>
    </message>
    <message>
        <source>13 FPS</source>
        <translation>13 fps</translation>
    </message>
    <message>
        <source>14 FPS</source>
        <translation>14 fps</translation>
    </message>
    <message>
        <source>15 FPS</source>
        <translation>15 fps</translation>
    </message>
    <message>
        <source>16 FPS</source>
        <translation>16 fps</translation>
    </message>
    <message>
        <source>17 FPS</source>
        <translation>17 fps</translation>
    </message>
    <message>
        <source>18 FPS</source>
        <translation>18 fps</translation>
    </message>
    <message>
        <source>19 FPS</source>
        <translation>19 fps</translation>
    </message>
    <message>
        <source>20 FPS</source>
        <translation>20 fps</translation>
    </message>
    <message>
        <source>21 FPS</source>
        <translation>21 fps</translation>
    </message>
    <message>
        <source>22 FPS</source>
        <translation>22 fps</translation>
    </message>
    <message>
        <source>23 FPS</source>
        <translation>23 fps</translation>
    </message>
    <message>
        <source>24 FPS</source>
        <translation>24 fps</translation>
    </message>
    <message>
        <source>25 FPS</source>
        <translation>25 fps</translation>
    </message>
    <message>
        <source>26 FPS</source>
        <translation>26 fps</translation>
    </message>
    <message>
        <source>27 FPS</source>
        <translation>27 fps</translation>
    </message>
    <message>
        <source>28 FPS</source>
        <translation>28 fps</translation>
    </message>
    <message>
        <source>29 FPS</source>
        <translation>29 fps</translation>
    </message>
    <message>
        <source>30 FPS</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <source>MotionDetect</source>
        <translation>動体検知</translation>
    </message>
    <message>
        <source>Motion Sensitivity</source>
        <translation>動体検知感度</translation>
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
        <translation>スケジュール録画</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>The date and time will set to device immediately.</source>
        <translation>日時はすぐにカメラに設定されます。</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>WLAN Settings</source>
        <translation>無線LAN設定</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>現在のパスワード</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>パスワードの確認</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Video Length</source>
        <translation>録画時間</translation>
    </message>
    <message>
        <source>1 Min</source>
        <translation>1分</translation>
    </message>
    <message>
        <source>3 Min</source>
        <translation>3分</translation>
    </message>
    <message>
        <source>5 Min</source>
        <translation>5分</translation>
    </message>
    <message>
        <source>Boot Record </source>
        <translation>起動時録画 </translation>
    </message>
    <message>
        <source>Video Out</source>
        <translation>映像出力</translation>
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
        <translation>SDカードをフォーマット</translation>
    </message>
    <message>
        <source>Factory default</source>
        <translation>工場出荷時設定</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>ファームウェア更新</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Current password is incorrect!</source>
        <translation>現在のパスワードが正しくありません。</translation>
    </message>
    <message>
        <source>The length of password must be 8~63 characters!</source>
        <translation>パスワードは8～63文字で入力してください。</translation>
    </message>
    <message>
        <source>New password and confirmation do not match!</source>
        <translation>新しいパスワードと確認用のパスワードが一致しません。</translation>
    </message>
    <message>
        <source>The length of WIFI SSID must be 2~32bytes limit!</source>
        <translation>SSIDは2～32バイトで入力してください。</translation>
    </message>
    <message>
        <source>The WIFI SSID and password must not contain &quot;CMD_&quot;!</source>
        <translation>SSIDとパスワードに「CMD_」を含めることはできません。</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Do you really want to format SD?
</source>
        <translation>SDカードをフォーマットしますか？
</translation>
    </message>
    <message>
        <source>Format successed.</source>
        <translation>フォーマットが完了しました。</translation>
    </message>
    <message>
        <source>Format failed.</source>
        <translation>フォーマットに失敗しました。</translation>
    </message>
    <message>
        <source>The camera stopped answering while formatting the SD card.</source>
        <translation>SDカードのフォーマット中にカメラが応答しなくなりました。</translation>
    </message>
    <message>
        <source>Do you really want to recovery?
</source>
        <translation>工場出荷時の設定に戻しますか？
</translation>
    </message>
    <message>
        <source>Please re-run this APP while recover successed.</source>
        <translation>設定を初期化しました。アプリケーションを再起動してください。</translation>
    </message>
    <message>
        <source>Open image file</source>
        <translation>ファームウェアファイルを開く</translation>
    </message>
    <message>
        <source>img files(*)</source>
        <translation>イメージファイル(*)</translation>
    </message>
    <message>
        <source>The firmware file cannot be read or is empty:
%1</source>
        <translation>ファームウェアファイルを読み込めないか、空です:
%1</translation>
    </message>
    <message>
        <source>The firmware file could not be read to the end; the update was stopped.</source>
        <translation>ファームウェアファイルを最後まで読み込めなかったため、更新を中止しました。</translation>
    </message>
    <message>
        <source>The camera did not accept the firmware upload connection.</source>
        <translation>カメラがファームウェア送信の接続を受け付けませんでした。</translation>
    </message>
    <message>
        <source>The firmware upload connection was lost before the whole file was sent.</source>
        <translation>ファームウェアの送信中に接続が切れました。</translation>
    </message>
    <message>
        <source>The camera did not report whether it accepted the firmware.</source>
        <translation>カメラからファームウェア受信の結果が返ってきませんでした。</translation>
    </message>
    <message>
        <source>The camera never reported formatting the SD card: it may not have been formatted.</source>
        <translation>カメラからSDカードをフォーマットしたという報告がありませんでした。フォーマットされていない可能性があります。</translation>
    </message>
    <message>
        <source>The password may hold only ASCII letters, digits, spaces and symbols!</source>
        <translation>パスワードに使えるのは半角の英字、数字、スペース、記号だけです。</translation>
    </message>
    <message>
        <source>Use this computer&apos;s time</source>
        <translation>このパソコンの時刻を使う</translation>
    </message>
    <message>
        <source>The camera did not take every new setting:</source>
        <translation>カメラに反映されなかった設定があります：</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>The camera did not take the new Wi-Fi password.</source>
        <translation>新しいWi-Fiパスワードはカメラに反映されませんでした。</translation>
    </message>
    <message>
        <source>%1: asked %2, the camera still reports %3</source>
        <translation>%1：%2 に設定しましたが、カメラは %3 のままです</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>No file list was made since connecting, so how many files the card holds is unknown. All of them will be erased.</source>
        <translation>接続後にファイル一覧を取得していないため、カード内のファイル数は分かりません。すべてのファイルが消去されます。</translation>
    </message>
    <message>
        <source>Files on the card at the last file list: %1. All of them will be erased.</source>
        <translation>前回のファイル一覧でのカード内のファイル数：%1。すべてのファイルが消去されます。</translation>
    </message>
    <message>
        <source>Formatting the SD card...</source>
        <translation>SDカードをフォーマットしています...</translation>
    </message>
    <message>
        <source>Firmware images (*.img *.bin)</source>
        <translation>ファームウェアイメージ (*.img *.bin)</translation>
    </message>
    <message>
        <source>Update the camera with %1 (%2, CRC %3)? Do not switch the camera off.</source>
        <translation>%1（%2、CRC %3）でカメラを更新しますか？更新中はカメラの電源を切らないでください。</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>File %1 of %2</source>
        <translation>ファイル %1/%2</translation>
    </message>
    <message>
        <source>File %1 of %2  %3/s</source>
        <translation>ファイル %1/%2  %3/秒</translation>
    </message>
    <message>
        <source>File %1 of %2  %3/s  %4 left</source>
        <translation>ファイル %1/%2  %3/秒  残り %4</translation>
    </message>
</context>
<context>
    <name>DownloadSummaryBar</name>
    <message>
        <source>Saved %1, failed %2, skipped %3 (already there) in %4</source>
        <translation>%4 に保存 %1 件、失敗 %2 件、スキップ %3 件（保存済み）</translation>
    </message>
</context>
<context>
    <name>FilePlayer</name>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Equalizer</source>
        <translation>イコライザー</translation>
    </message>
    <message>
        <source>Norva_DVR - Video File Player</source>
        <translation>Norva_DVR - 動画プレーヤー</translation>
    </message>
    <message>
        <source>Norva_DVR - Online Video Player</source>
        <translation>Norva_DVR - オンライン再生</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>遅く</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>速く</translation>
    </message>
    <message>
        <source>Speed %1x</source>
        <translation>速度 %1x</translation>
    </message>
    <message>
        <source>Previous file</source>
        <translation>前のファイル</translation>
    </message>
    <message>
        <source>Next file</source>
        <translation>次のファイル</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Export clip</source>
        <translation>クリップを書き出す</translation>
    </message>
    <message>
        <source>Clip saved: %1</source>
        <translation>クリップを保存しました: %1</translation>
    </message>
    <message>
        <source>The clip could not be exported: %1</source>
        <translation>クリップを書き出せませんでした: %1</translation>
    </message>
    <message>
        <source>Clip export cancelled.</source>
        <translation>クリップの書き出しを中止しました。</translation>
    </message>
    <message>
        <source>There is no picture to save yet.</source>
        <translation>保存できる画像がまだありません。</translation>
    </message>
    <message>
        <source>Picture saved: %1</source>
        <translation>画像を保存しました: %1</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1</source>
        <translation>画像を %1 に保存できませんでした</translation>
    </message>
    <message>
        <source>The end (O) lies before the start (I).</source>
        <translation>終了点 (O) が開始点 (I) より前にあります。</translation>
    </message>
    <message>
        <source>Set the start with I and the end with O first.</source>
        <translation>先に I で開始点、O で終了点を設定してください。</translation>
    </message>
    <message>
        <source>Exporting the clip to %1</source>
        <translation>クリップを %1 に書き出しています</translation>
    </message>
    <message>
        <source>It starts at %1, the key frame before the start mark.</source>
        <translation>開始点の前のキーフレーム %1 から始まります。</translation>
    </message>
    <message>
        <source>%1 ends at %2</source>
        <extracomment>%1 a recording&apos;s file name, %2 where in it its pictures end (mm:ss.zzz)</extracomment>
        <translation>%1 は %2 で終わっています</translation>
    </message>
    <message>
        <source>The clip is %1 s, not %2 s: %3.</source>
        <extracomment>%1 the clip&apos;s length, %2 the length its marks asked for, %3 which recordings end early</extracomment>
        <translation>クリップは %2 秒ではなく %1 秒です: %3。</translation>
    </message>
    <message>
        <source>A symbolic link has the name %1: the picture was not saved.</source>
        <translation>%1 はシンボリックリンクのため、画像を保存しませんでした。</translation>
    </message>
    <message>
        <source>There is no picture to mark yet.</source>
        <translation>マークできる画像がまだありません。</translation>
    </message>
</context>
<context>
    <name>FileTable</name>
    <message>
        <source>Already in the video folder</source>
        <translation>動画フォルダーにダウンロード済み</translation>
    </message>
    <message>
        <source>Protected recording: the camera does not record over it</source>
        <translation>保護された録画：カメラはこのファイルを上書きしません</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Download %</source>
        <translation>ダウンロード %</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>順番待ち</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>読み込み中</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>ダウンロード中</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>再生中</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>X</source>
        <comment>row state: deleted from the camera, or not found there</comment>
        <translation>×</translation>
    </message>
</context>
<context>
    <name>JpgViewer</name>
    <message>
        <source>This picture is too large to show.</source>
        <translation>この画像は大きすぎるため表示できません。</translation>
    </message>
</context>
<context>
    <name>LiveWindow</name>
    <message>
        <source>MRecord</source>
        <translation>手動録画</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>静止画撮影</translation>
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
        <translation>上</translation>
    </message>
    <message>
        <source>Near</source>
        <translation>フォーカス（近）</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Far</source>
        <translation>フォーカス（遠）</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Wide</source>
        <translation>ワイド</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Tele</source>
        <translation>テレ</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>決定</translation>
    </message>
    <message>
        <source>Stop MRec</source>
        <translation>手動録画停止</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>手動録画中</translation>
    </message>
    <message>
        <source>Continuous recording</source>
        <translation>常時録画中</translation>
    </message>
    <message>
        <source>Motion recording</source>
        <translation>動体検知録画中</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>録画中</translation>
    </message>
    <message>
        <source>Not recording</source>
        <translation>録画停止中</translation>
    </message>
    <message>
        <source>Recording state</source>
        <translation>録画状態</translation>
    </message>
    <message>
        <source>GPS state</source>
        <translation>GPS 状態</translation>
    </message>
    <message>
        <source>GPS on</source>
        <translation>GPS オン</translation>
    </message>
    <message>
        <source>GPS off</source>
        <translation>GPS オフ</translation>
    </message>
    <message>
        <source>Norva_DVR LiveWindow</source>
        <translation>Norva_DVR ライブ映像</translation>
    </message>
    <message>
        <source>GPS status</source>
        <translation>GPS 状態</translation>
    </message>
    <message>
        <source>Camera recording status</source>
        <translation>カメラの録画状態</translation>
    </message>
    <message>
        <source>Norva_DVR LiveWindow (snapshot not confirmed)</source>
        <translation>Norva_DVR ライブ映像（撮影は未確認）</translation>
    </message>
    <message>
        <source>The camera&apos;s live stream is not answering. Still trying...</source>
        <translation>カメラのライブ映像が応答しません。再接続を続けています...</translation>
    </message>
</context>
<context>
    <name>LocalSetting</name>
    <message>
        <source>Video Path</source>
        <translation>動画の保存先</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中国語</translation>
    </message>
    <message>
        <source>Camera IP</source>
        <translation>カメラ IP</translation>
    </message>
    <message>
        <source>CameraPort</source>
        <translation>カメラポート</translation>
    </message>
    <message>
        <source>List File With Thumbnail</source>
        <translation>サムネイル付きで一覧表示</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - File create fail !!!</source>
        <translation>&quot;%1&quot; - ファイルを作成できません！</translation>
    </message>
    <message>
        <source>Select Video Directory</source>
        <translation>動画の保存フォルダーを選択</translation>
    </message>
    <message>
        <source>The range of server IP address would be 192.168.0.1 - 192.168.255.255!</source>
        <translation>IP アドレスは 192.168.0.1 ～ 192.168.255.255 の範囲で指定してください。</translation>
    </message>
    <message>
        <source>The new IP address will take effect while next time you connect.</source>
        <translation>新しい IP アドレスは次回の接続から有効になります。</translation>
    </message>
    <message>
        <source>This video folder cannot be stored: its name is empty, starts with a blank or holds a line break or another control character.</source>
        <translation>この動画フォルダーは保存できません。名前が空か、空白で始まっているか、改行などの制御文字を含んでいます。</translation>
    </message>
</context>
<context>
    <name>LoginDlg</name>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Please Login</source>
        <translation>ログインしてください</translation>
    </message>
    <message>
        <source>Select User</source>
        <translation>ユーザー選択</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>パスワード入力</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source> Password Incorrect !!!</source>
        <translation> パスワードが正しくありません！</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>管理者</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>メンテナンス</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>TavrixCamera</name>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Local Setup</source>
        <translation>ローカル設定</translation>
    </message>
    <message>
        <source>Camera Setup</source>
        <translation>カメラ設定</translation>
    </message>
    <message>
        <source>Live Video</source>
        <translation>ライブ映像</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>File List</source>
        <translation>ファイル一覧</translation>
    </message>
    <message>
        <source>Download File</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Online Player</source>
        <translation>オンライン再生</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>File Player</source>
        <translation>ファイル再生</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Open URL</source>
        <translation>URL を開く</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>カメラ設定</translation>
    </message>
    <message>
        <source>Live video</source>
        <translation>ライブ映像</translation>
    </message>
    <message>
        <source>Local Setting</source>
        <translation>ローカル設定</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中国語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Disonnected...</source>
        <translation>未接続...</translation>
    </message>
    <message>
        <source>Unknown...</source>
        <translation>不明...</translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation>ダウンロード停止</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>切断</translation>
    </message>
    <message>
        <source>Connect lost, please connect to device.
</source>
        <translation>接続が切れています。カメラに接続してください。
</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続中...</translation>
    </message>
    <message>
        <source>Connect timeout...</source>
        <translation>接続タイムアウト...</translation>
    </message>
    <message>
        <source>Connected...</source>
        <translation>接続済み...</translation>
    </message>
    <message>
        <source>Connection getting lost !!!</source>
        <translation>カメラとの接続が切れました！</translation>
    </message>
    <message>
        <source>Recording...</source>
        <translation>録画中...</translation>
    </message>
    <message>
        <source>Idle...</source>
        <translation>待機中...</translation>
    </message>
    <message>
        <source>The Device is not matched!</source>
        <translation>対応していないカメラです！</translation>
    </message>
    <message>
        <source>The camera did not answer. The operation was stopped; please try again.</source>
        <translation>カメラから応答がないため、操作を中止しました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Please log in before changing the camera.
Log in now?</source>
        <translation>カメラの設定を変更するにはログインが必要です。
今すぐログインしますか？</translation>
    </message>
    <message>
        <source>Network setting is changed, please re-run this App!</source>
        <translation>ネットワーク設定が変更されました。アプリを再起動してください！</translation>
    </message>
    <message>
        <source>Resolution setting is changed, Live View will restart.</source>
        <translation>解像度の設定が変更されました。ライブ映像を再開します。</translation>
    </message>
    <message>
        <source>SD Error !!!
</source>
        <translation>SD カードエラー！
</translation>
    </message>
    <message>
        <source>Find : </source>
        <translation>検出 : </translation>
    </message>
    <message>
        <source>Delete : </source>
        <translation>削除 : </translation>
    </message>
    <message>
        <source>File listing ...</source>
        <translation>ファイル一覧を取得中...</translation>
    </message>
    <message>
        <source>The camera listed more than %1 files; the listing was stopped there.</source>
        <translation>カメラのファイルが %1 件を超えたため、そこで一覧の取得を中止しました。</translation>
    </message>
    <message>
        <source>Please re-selecet.</source>
        <translation>ファイルを選択し直してください。</translation>
    </message>
    <message>
        <source>These files cannot be used and were left out:
%1</source>
        <translation>次のファイルは扱えないため除外しました：
%1</translation>
    </message>
    <message>
        <source>File not found!!!</source>
        <translation>ファイルが見つかりません！</translation>
    </message>
    <message>
        <source>File download fail. Please check connection!!!</source>
        <translation>ダウンロードに失敗しました。接続を確認してください！</translation>
    </message>
    <message>
        <source>Download canceled!!!</source>
        <translation>ダウンロードを中止しました！</translation>
    </message>
    <message>
        <source>Files cannot be saved in the video folder &quot;%1&quot;.
Please choose another folder in Local Setup.</source>
        <translation>動画の保存フォルダー「%1」にファイルを保存できません。
ローカル設定で別のフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected file(s)?</source>
        <translation>選択したファイルを削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Open download folder</source>
        <translation>ダウンロードフォルダーを開く</translation>
    </message>
    <message>
        <source>The download folder &quot;%1&quot; cannot be opened.</source>
        <translation>ダウンロードフォルダー「%1」を開けません。</translation>
    </message>
    <message>
        <source>Firmware Update successed, Please re-connect to DVR while booted...</source>
        <translation>ファームウェアを更新しました。カメラの起動後に再接続してください。</translation>
    </message>
    <message>
        <source>Firmware Update Failed...</source>
        <translation>ファームウェアの更新に失敗しました。</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>Video files(*</source>
        <translation>動画ファイル(*</translation>
    </message>
    <message>
        <source>The connection to the camera was lost while playing. Please check the connection and try again.</source>
        <translation>再生中にカメラとの接続が切れました。接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Bad video file !!!</source>
        <translation>再生できない動画ファイルです。</translation>
    </message>
    <message>
        <source>The camera refused the file.</source>
        <translation>カメラがファイルの送信を拒否しました。</translation>
    </message>
    <message>
        <source>The camera has not identified itself yet. Please wait a moment and try again.</source>
        <translation>カメラの機種をまだ確認できていません。しばらく待ってからもう一度お試しください。</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>動画</translation>
    </message>
    <message>
        <source>Protected</source>
        <translation>保護</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Download new files</source>
        <translation>新しいファイルをダウンロード</translation>
    </message>
    <message>
        <source>Download every listed file that is not yet in the video folder</source>
        <translation>一覧にあり、まだビデオフォルダーにないファイルをすべてダウンロードします</translation>
    </message>
    <message>
        <source>These files are already in the video folder with the size the camera lists:
%1

Download them again?</source>
        <translation>次のファイルは、カメラが示すサイズのままビデオフォルダーに保存済みです:
%1

もう一度ダウンロードしますか?</translation>
    </message>
    <message>
        <source>WLAN :</source>
        <translation>無線LAN :</translation>
    </message>
    <message>
        <source>Camera :</source>
        <translation>カメラ :</translation>
    </message>
    <message>
        <source>The camera took the new settings.</source>
        <translation>新しい設定がカメラに反映されました。</translation>
    </message>
    <message>
        <source>Filter by any column</source>
        <translation>いずれかの列で絞り込み</translation>
    </message>
    <message numerus="yes">
        <source>%n files, %1, %2 protected</source>
        <translation>
            <numerusform>%n 件、%1、うち保護 %2 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The selection holds %n protected recording(s):</source>
        <translation>
            <numerusform>選択したファイルのうち %n 件は保護された録画です:</numerusform>
        </translation>
    </message>
</context>
</TS>

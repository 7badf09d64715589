<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>About</name>
    <message>
        <source>Client for the Wi-Fi dash camera</source>
        <translation>Wi-Fi ドライブレコーダー用クライアント</translation>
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
    <name>FileTable</name>
    <message>
        <source>Already in the video folder</source>
        <translation>動画フォルダーにダウンロード済み</translation>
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
        <source>The camera has not identified itself yet. Please wait a moment and try again.</source>
        <translation>カメラの機種をまだ確認できていません。しばらく待ってからもう一度お試しください。</translation>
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
        <source>Playing videos from the camera is not available in this version. Download the file to play it.</source>
        <translation>このバージョンではカメラ上の動画を直接再生できません。ダウンロードしてから再生してください。</translation>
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
</context>
</TS>

// The main window's controls as a pure function of its state, without any
// window: one row per state worth telling apart, with every control that is
// usable in it.

#include <QtTest>

#include "client/MainWindowControls.h"

// Registers the state type so the data table can hold it as a column and QFETCH can read it back.
Q_DECLARE_METATYPE(MainWindowState)

namespace {

// Turns the derived controls into the names of the flags that are true, in this table's order.
// Some names differ from their members, such as "delete" for deleteFiles and the "Keys" names for
// the Action members. A flag left out of this table is never checked by any row.
QStringList Usable(const MainWindowControls& controls)
{
    const std::pair<const char*, bool> named[] = {
        {"connect", controls.connect},
        {"send", controls.send},
        {"fileList", controls.fileList},
        {"download", controls.download},
        {"onlinePlay", controls.onlinePlay},
        {"delete", controls.deleteFiles},
        {"cameraSetup", controls.cameraSetup},
        {"liveVideo", controls.liveVideo},
        {"localSetup", controls.localSetup},
        {"filePlayer", controls.filePlayer},
        {"filePlayerKeys", controls.filePlayerAction},
        {"cameraSetupKeys", controls.cameraSetupAction},
        {"liveVideoKeys", controls.liveVideoAction},
        {"rows", controls.rowsSelectable},
        {"waitCursor", controls.waitCursor},
        {"fileListStops", controls.fileListStops},
        {"downloadStops", controls.downloadStops},
    };
    QStringList usable;
    for (const auto& control : named) {
        if (control.second)
            usable << QLatin1String(control.first);
    }
    return usable;
}

// Builds a default state with only the link set, as the starting point for every row that needs a
// connection.
MainWindowState Connected()
{
    MainWindowState state;
    state.connected = true;
    return state;
}

// Holds fourteen of the seventeen names in Usable's table: all but waitCursor, fileListStops and
// downloadStops.
const QStringList kCameraFree = {"connect", "send", "fileList", "download", "onlinePlay", "delete",
                                 "cameraSetup", "liveVideo", "localSetup", "filePlayer", "filePlayerKeys",
                                 "cameraSetupKeys", "liveVideoKeys", "rows"};

}  // namespace

class MainWindowControlsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controls_data();
    void controls();
};

// Each row pairs one state with the names expected to be usable and the expected connect label,
// stored as an int.
void MainWindowControlsTest::controls_data()
{
    QTest::addColumn<MainWindowState>("state");
    QTest::addColumn<QStringList>("usable");
    QTest::addColumn<int>("label");

    // The labels are cast to int because the column is int, and the check casts the derived label
    // the same way.
    const int connectLabel = int(MainWindowControls::ConnectLabel::Connect);
    const int connectingLabel = int(MainWindowControls::ConnectLabel::Connecting);
    const int disconnectLabel = int(MainWindowControls::ConnectLabel::Disconnect);
    // Without a link the camera's keys stay usable: they ask for one.
    const QStringList offline = {"connect", "localSetup", "filePlayer", "filePlayerKeys", "cameraSetupKeys",
                                 "liveVideoKeys", "rows"};

    MainWindowState state;
    QTest::newRow("start") << state << offline << connectLabel;
    // The lock is added to the untouched start state, so this row differs from "start" only by
    // busy.
    state.busy = true;
    QTest::newRow("a lock before any link leaves the file buttons off")
        << state << QStringList{"connect", "cameraSetupKeys", "liveVideoKeys", "rows", "waitCursor"} << connectLabel;
    // The state is reset before each group so flags from earlier rows do not carry into later
    // ones.
    state = MainWindowState();
    state.connecting = true;
    QTest::newRow("connecting") << state << QStringList{"localSetup", "filePlayer", "filePlayerKeys",
                                                        "cameraSetupKeys", "liveVideoKeys", "rows"}
                                << connectingLabel;
    QTest::newRow("connected") << Connected() << kCameraFree << disconnectLabel;

    // Whichever way the setting window or the live window was opened, the
    // camera buttons are off and only the live keys can close the live window.
    const QStringList cameraHeld = {"connect", "send", "filePlayer", "filePlayerKeys", "rows"};
    state = Connected();
    state.settingOpen = true;
    QTest::newRow("setting window") << state << cameraHeld << disconnectLabel;
    state = Connected();
    state.liveOpen = true;
    // This row expects the same names as the setting window, plus the live keys.
    QTest::newRow("live window") << state << cameraHeld + QStringList{"liveVideoKeys"} << disconnectLabel;

    state = Connected();
    state.busy = true;
    QTest::newRow("busy") << state << QStringList{"rows", "waitCursor"} << disconnectLabel;
    // Listing is set on top of busy, so this row checks both flags together: the list button and
    // its stop role come back while the lock stays.
    state.listing = true;
    QTest::newRow("listing") << state << QStringList{"fileList", "rows", "waitCursor", "fileListStops"}
                             << disconnectLabel;

    state = Connected();
    state.downloading = true;
    QTest::newRow("downloading") << state
                                 << QStringList{"download", "cameraSetup", "liveVideo", "localSetup",
                                                "cameraSetupKeys", "liveVideoKeys", "downloadStops"}
                                 << disconnectLabel;
    // Downloading stays set, so this row checks a lost link mid-download: connect and its label
    // return, and the download and its stop stay usable.
    state.connected = false;
    QTest::newRow("downloading after the link was lost")
        << state << QStringList{"connect", "download", "localSetup", "cameraSetupKeys", "liveVideoKeys",
                                "downloadStops"}
        << connectLabel;

    state = Connected();
    state.playerOpen = true;
    // Its button stays usable: a new choice plays in the same window.
    QStringList playing = kCameraFree;
    // Only the player's keys are dropped; the filePlayer button itself stays in the list.
    playing.removeAll("filePlayerKeys");
    QTest::newRow("file player open") << state << playing << disconnectLabel;
    // playerOpen stays set from the row above, so only the link changes.
    state.connected = false;
    QTest::newRow("file player open without a link")
        << state << QStringList{"connect", "localSetup", "filePlayer", "cameraSetupKeys", "liveVideoKeys", "rows"}
        << connectLabel;
}

void MainWindowControlsTest::controls()
{
    QFETCH(MainWindowState, state);
    QFETCH(QStringList, usable);
    QFETCH(int, label);
    const MainWindowControls controls = DeriveControls(state);
    QStringList shown = Usable(controls);
    // Both lists are sorted because Usable follows its table's order while rows list names in any
    // order.
    shown.sort();
    usable.sort();
    QCOMPARE(shown, usable);
    QCOMPARE(int(controls.connectLabel), label);
}

// Runs without a GUI application, since DeriveControls needs no window.
QTEST_GUILESS_MAIN(MainWindowControlsTest)
#include "test_main_window_controls.moc"

/*
 * Checks SettingsNotTaken, which compares what a SettingsPlan asked for with the settings the
 * camera reports when read again. It returns one entry per field the camera did not take, each
 * holding the value asked and the value reported. Each data row builds a plan from a recorded
 * camera's settings with at most one field edited. It then fakes the camera's answer by changing
 * one field of the plan's asked settings. The last test checks the order of several entries.
 */
#include "device/SettingsReadBack.h"
#include "tests/config/CameraRecord.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<SettingNotTaken>)

namespace {

const PasswordEntry NoPasswordChange{QString(), QString(), QString()};
// Used by the password rows: Build gets this instead of NoPasswordChange when the row's
// newPassword column is true.
const PasswordEntry NewPassword{QStringLiteral("12345678"), QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh")};

}  // namespace

// What OK sent, against the settings the camera reports when read again.
class TestSettingsReadBack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void comparesWhatWasSent_data();
    void comparesWhatWasSent();
    void severalInThePlansOrder();
};

void TestSettingsReadBack::comparesWhatWasSent_data()
{
    // Each row edits one field and lets the camera report another value
    // for one field (or the same record as asked when reportedField is empty).
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("newPassword");
    QTest::addColumn<QString>("reportedField");
    QTest::addColumn<int>("reported");
    // Each expected entry is field, value asked, value reported, as in {FrameRate, 9, 4}: 9 was
    // asked and the camera kept 4.
    QTest::addColumn<QList<SettingNotTaken>>("notTaken");
    using List = QList<SettingNotTaken>;
    QTest::newRow("taken") << "frameRate" << 9 << false << "" << 0 << List();
    QTest::newRow("frame rate kept") << "frameRate" << 9 << false << "frameRate" << 4
                                     << List{{SettingField::FrameRate, 9, 4}};
    // A field the camera stops reporting gives NoValue as the reported value in the entry.
    QTest::newRow("frame rate no longer reported")
        << "frameRate" << 9 << false << "frameRate" << int(NoValue)
        << List{{SettingField::FrameRate, 9, NoValue}};
    QTest::newRow("resolution kept") << "frontResolution" << 1 << false << "frontResolution" << 0
                                     << List{{SettingField::Resolution, 1, 0}};
    QTest::newRow("channel kept") << "wifiChannel" << 10 << false << "wifiChannel" << 5
                                  << List{{SettingField::Channel, 10, 5}};
    QTest::newRow("schedule off kept on") << "scheduleMode" << 0 << false << "scheduleMode" << 1
                                          << List{{SettingField::Schedule, 0, 1}};
    // The entry is for the schedule as a whole, with values 1 and 1, not the hour's own 1 and 0.
    QTest::newRow("schedule hours kept") << "hour7" << 1 << false << "hour7" << 0
                                         << List{{SettingField::Schedule, 1, 1}};
    // A reported mode of 2 counts as on, so asking for mode 1 is taken.
    QTest::newRow("schedule mode 2 is on") << "scheduleMode" << 1 << false << "scheduleMode" << 2 << List();
    // Only fields the plan sent are compared; a difference in quality, which was never edited,
    // yields nothing.
    QTest::newRow("a setting not sent differs") << "frameRate" << 9 << false << "quality" << 0 << List();
    // The old frame rate is 4 (see the rows above), so editing it to 4 changes nothing, the plan
    // sends nothing, and the reported 7 is ignored.
    QTest::newRow("nothing sent") << "frameRate" << 4 << false << "frameRate" << 7 << List();
    QTest::newRow("password taken") << "" << 0 << true << "" << 0 << List();
    // A refused password yields a Wifi entry with NoValue on both sides, so no password text ever
    // appears in the list.
    QTest::newRow("password kept") << "" << 0 << true << "password" << 0
                                   << List{{SettingField::Wifi, NoValue, NoValue}};
}

void TestSettingsReadBack::comparesWhatWasSent()
{
    QFETCH(QString, field);
    QFETCH(int, asked);
    QFETCH(bool, newPassword);
    QFETCH(QString, reportedField);
    QFETCH(int, reported);
    // Both the old and the edited settings start from the same recorded camera record.
    const DeviceSettings old = CameraRecord::read();
    DeviceSettings edited = old;
    // An empty field marks the password-only rows, which edit no setting.
    if (!field.isEmpty())
        QVERIFY(CameraRecord::edit(edited, field, asked));
    const SettingsPlan plan = SettingsPlan::Build(old, edited, newPassword ? NewPassword : NoPasswordChange, false);
    // A plan that is not accepted would make the comparison below meaningless.
    QVERIFY(plan.IsAccepted());

    // The camera starts as exactly what was asked, so only the row's one change (plus the clock)
    // can differ.
    DeviceSettings camera = plan.Asked();
    // The clock moves between the set and the read: never a difference.
    camera.cameraTime = old.cameraTime.addSecs(3);
    // Restoring the old Wi-Fi password fakes a camera that refused the new one.
    if (reportedField == QLatin1String("password"))
        camera.wifiPassword = old.wifiPassword;
    else if (!reportedField.isEmpty())
        QVERIFY(CameraRecord::edit(camera, reportedField, reported));
    QTEST(SettingsNotTaken(plan, camera), "notTaken");
}

void TestSettingsReadBack::severalInThePlansOrder()
{
    const DeviceSettings old = CameraRecord::read();
    DeviceSettings edited = old;
    // The edits are made in the order channel, quality, frame rate, and the camera reports the old
    // settings unchanged. The expected list runs quality, frame rate, channel, so the order comes
    // from the plan, not from the edits. The old values are 2, 4 and 5.
    edited.wifiChannel = 0;
    edited.quality = 0;
    edited.frameRate = 29;
    const SettingsPlan plan = SettingsPlan::Build(old, edited, NoPasswordChange, false);
    QCOMPARE(SettingsNotTaken(plan, old),
             (QList<SettingNotTaken>{{SettingField::Quality, 0, 2}, {SettingField::FrameRate, 29, 4},
                                     {SettingField::Channel, 0, 5}}));
}

QTEST_GUILESS_MAIN(TestSettingsReadBack)
#include "test_settings_read_back.moc"

#pragma once

#include "link/DeviceSettings.h"

#include <QObject>
#include <QString>

// Turns the camera's configuration replies into one DeviceSettings record.
// Each parse takes the whole reply, its name included, ignores a reply with
// another name, and only overwrites the fields that reply carries; a read
// starts from an empty record, so what the camera left out has no value.
class WifiCommand : public QObject
{
    Q_OBJECT
public:
    explicit WifiCommand(QObject* parent = nullptr);
    ~WifiCommand() override;

    // Forgets the last read's values (not the device passwords).
    void BeginRead();
    // Reads the keys that are there, in their order; true when there was
    // at least one.
    bool ParseArgSetting(const QString& reply);
    // Takes the camera's bytes: the name and the password are kept as they
    // came. True when the keys up to "CHANNEL" came in their place.
    bool ParseWifiInfo(const QByteArray& reply);
    void ParseScheduleConfig(const QString& reply);
    void ParseFrontCamera(const QString& reply);
    void ParseResolutionList(const QString& reply);
    void SetDevicePassword(const QString& password, bool isMaintenance);

    const DeviceSettings& Settings() const { return *m_DeviceSettings; }
    // Replaces the record, as a fresh read would.
    void SetSettings(const DeviceSettings& settings) { *m_DeviceSettings = settings; }
    bool IsHVariant() const { return m_HVariant; }
    // The camera's video output offers "NTSC" only.
    void SetHVariant(bool hVariant) { m_HVariant = hVariant; }

private:
    void StoreArgField(int field, const QString& value);

    DeviceSettings* m_DeviceSettings;  // owned
    bool m_HVariant = false;
};

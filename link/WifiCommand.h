#pragma once

#include "link/DeviceSettings.h"

#include <QObject>
#include <QString>

// Turns the camera's configuration replies into one DeviceSettings record.
// Each parse takes the whole reply, its name included, ignores a reply with
// another name, and only overwrites the fields that reply carries: the record
// lives as long as the program and is never reset between reads.
class WifiCommand : public QObject
{
    Q_OBJECT
public:
    explicit WifiCommand(QObject* parent = nullptr);
    ~WifiCommand() override;

    // True when every key up to "GpsUpdate" came in its place; otherwise the
    // fields before the missing key are updated and the rest are kept.
    bool ParseArgSetting(const QString& reply);
    // True when the keys up to "CHANNEL" came in their place.
    bool ParseWifiInfo(const QString& reply);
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
    DeviceSettings* m_DeviceSettings;  // owned
    bool m_HVariant = false;
};

/*
 * Defines the lcDevice logging category under the name norva.device.
 */
#include "device/DeviceLog.h"

Q_LOGGING_CATEGORY(lcDevice, "norva.device")

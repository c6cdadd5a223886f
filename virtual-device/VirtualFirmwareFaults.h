#pragma once
#include <QString>
#include <QStringList>

// What the firmware update server does wrong, on purpose, for one device's requests and the tool
// download that follows them.
struct VirtualFirmwareFaults
{
    enum class Broken
    {
        None,
        ServerError,   // the request document gets HTTP 500
        BadAnswer,     // the request document gets 200 and a body that is no XML document
        CutTool,       // the tool announces its whole length and the connection closes halfway
        CorruptTool,   // the tool arrives complete with one byte in its middle changed
    };

    int delayMs = 0;   // the answer and the tool are held back this long
    Broken broken = Broken::None;
};

// A device as the firmware server tells it apart: by the model, SPEC code and firmware parts
// its request document names.
struct VirtualFirmwareDevice
{
    QString model;
    QString spec;
    QStringList parts;   // "ID VERSION" per firmware part, in the device's order
    VirtualFirmwareFaults faults;
};

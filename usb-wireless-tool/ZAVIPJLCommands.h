#pragma once
// The fixed PJL of the wireless command set, shared by the requests and the readers of their
// replies.
#include <QString>

namespace ZAVIPJL {

inline const QString kOpening = QStringLiteral("\x1B%-12345X@PJL\r\n");
inline const QString kClosing = QStringLiteral("\x1B%-12345X");
inline const QString kWrite = QStringLiteral("@PJL DEFAULT OBJQNNET=");
inline const QString kInquire = QStringLiteral("@PJL INQUIRE OBJQNNET\r\n");
inline const QString kScanRequest = QStringLiteral("@PJL DEFAULT OBJQNNET=\"458845:31-3a\"\r\n");
inline const QString kScanResult = QStringLiteral("@PJL INFO AVAILABLEWLAN\r\n");
inline const QString kSettingStatus = QStringLiteral("@PJL DEFAULT OBJQNNET=\"458867\"\r\n") + kInquire;
inline const QString kReportCode = QStringLiteral("@PJL DEFAULT OBJQNNET=\"459619\"\r\n") + kInquire;
inline const QString kBackToWired =
    QStringLiteral("@PJL DEFAULT OBJQNNET=\"459138.2:0\"\r\n@PJL DEFAULT OBJQNNET=\"459138.1:1\"\r\n");
inline const QString kWirelessOption = QStringLiteral("@PJL DINQUIRE WLANOPTION\r\n");
inline const QString kLineEnd = QStringLiteral("\r\n");

// Results of the setting sequence besides 0 (applied) and the device's report codes.
constexpr int kCommunicationFailure = -1;
constexpr int kMalformedReportCode = 2;

// The reply of the device without the form feed that ends every PJL reply.
inline QString withoutFormFeed(QString reply)
{
    if (reply.endsWith(QLatin1Char('\f')))
        reply.chop(1);
    return reply;
}

}   // namespace ZAVIPJL

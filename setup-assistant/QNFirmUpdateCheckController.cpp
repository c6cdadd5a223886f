/*
 * Asks the update server for a firmware update tool and holds the caller until an answer, a
 * failure or the time limit. getNewFirmUpdateToolPath() gathers the firmware information,
 * getNewFirmwareInfo() waits, and queryNewFirmwareInfo() builds and sends the XML request. The
 * client reports back by notification: the handlers fill mAnswerInfo or change the status, and the
 * waiting loop polls both. The handlers must be registered before a request goes out, which the
 * constructor sees to.
 */
#include "QNFirmUpdateCheckController.h"

#include "Clock.h"
#include "CurrentLocale.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "QNClientFirmUpdate.h"
#include "QNDeviceFirmInfoGetter.h"
#include "QNXMLConverter.h"
#include "Settings.h"
#include "SystemVersion.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

const QString QNFirmUpdateCheckController::kTestServerPath =
    QStringLiteral("/VEV_NOTICE/version.asmx/notice");

namespace {

const QString kServerURLKey = QStringLiteral("kQNFirmUpdateCheckControllerServerURL");
const QString kTestServerURLKey = QStringLiteral("kQNFirmUpdateCheckControllerTestServerURL");
const QString kEnableTestServerKey = QStringLiteral("enableTestServer");
const QString kDummyFirmInfoFileKey = QStringLiteral("dummyFirmInfoFile");
const QString kRequestInfo = QStringLiteral("RequestInfo");

constexpr int kWaitRounds = 4;
constexpr std::chrono::seconds kRound{1};
constexpr int kPollMs = 10;

// A switch file named by a setting; an empty setting is off.
bool switchFileExists(const QString &key)
{
    const QString path = Settings::instance().string(key);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}   // namespace

QNFirmUpdateCheckController::QNFirmUpdateCheckController() : mClient(std::make_unique<QNClientFirmUpdate>())
{
    registNotification();
}

QNFirmUpdateCheckController::~QNFirmUpdateCheckController()
{
    // The client is stopped first, and the handlers, which capture this, are removed before the
    // members they write to are destroyed.
    mClient->cancelFirmUpdate();
    removeNotification();
}

void QNFirmUpdateCheckController::registNotification()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const void *client = mClient.get();
    mObservers << center.addObserver(
        QNClientFirmUpdate::didFinishDLNotification, client, [this](const Notification &notification) {
            // An answer that cannot be read still creates mAnswerInfo, but without a document.
            // That ends the waiting early, and getNewFirmwareInfo() returns nullopt without using
            // up its 4 seconds.
            mAnswerInfo.emplace();
            const QString path = notification.userInfo.value("path").toString();
            mAnswerInfo->setInfo(QNXMLConverter::copyDictWithURLString(path).value_or(QVariant()));
        });
    mObservers << center.addObserver(QNClientFirmUpdate::didFailDLNotification, client,
                                     [this](const Notification &) { setMStatus(kStatusDownloadFailed); });
    for (const QString &name : {QNClientFirmUpdate::didFailConnectionNotification,
                                QNClientFirmUpdate::serverErrConnectionNotification})
        mObservers << center.addObserver(
            name, client, [this](const Notification &) { setMStatus(kStatusServerUnreachable); });
}

void QNFirmUpdateCheckController::removeNotification()
{
    for (NotificationCenter::Token token : mObservers)
        NotificationCenter::defaultCenter().removeObserver(token);
    mObservers.clear();
}

QString QNFirmUpdateCheckController::serverURL()
{
    // The test setting holds just the address, so the service path is appended; the normal setting
    // is used as it stands.
    if (switchFileExists(kEnableTestServerKey))
        return Settings::instance().string(kTestServerURLKey) + kTestServerPath;
    return Settings::instance().string(kServerURLKey);
}

std::optional<QString> QNFirmUpdateCheckController::getNewFirmUpdateToolPath(const QVariantMap &device)
{
    std::optional<QVariantMap> firmInfo;
    if (switchFileExists(kDummyFirmInfoFileKey))
        firmInfo = PropertyList::readDictionary(Settings::instance().string(kDummyFirmInfoFileKey));
    else
        firmInfo = QNDeviceFirmInfoGetter::getDeviceFirmInfo(device);
    if (!firmInfo || firmInfo->isEmpty())
        return std::nullopt;
    const std::optional<QNInfoFirmUpdate> answer = getNewFirmwareInfo(*firmInfo);
    if (!answer)
        return std::nullopt;
    // The first expanded entry alone counts. An answer without entries gives "" here, so nullopt
    // stays reserved for missing firmware information or a missing answer.
    return answer->firmUpdateToolJumpPathInExpandedInfoAtIndex(0).value_or(QString(""));
}

bool QNFirmUpdateCheckController::queryNewFirmwareInfo(const QVariantMap &deviceFirmInfo)
{
    const QStringList version = SystemVersion::components();
    QVariantMap request = Dict::mapOr(deviceFirmInfo, kRequestInfo);
    // A version without a minor part (such as "12") counts as minor 0.
    const QString major = version.value(0, QStringLiteral("0"));
    const QString minor = version.value(1, QStringLiteral("0"));
    // Replaces an entry of this name in the device's request information; system 10.15.7 is sent
    // as "M10_15".
    request.insert(
        QStringLiteral("FirmupdateToolSetting"),
        QVariantMap{{QStringLiteral("OsInfo"),
                     QVariantMap{{QStringLiteral("Version"), QStringLiteral("M%1_%2").arg(major, minor)}}}});
    request.insert(QStringLiteral("Version"), QStringLiteral("3.0"));
    request.insert(QStringLiteral("Locale"), CurrentLocale::countryCode(CurrentLocale::get()).toUpper());

    const std::optional<QByteArray> xml = QNXMLConverter::copyXMLWithPropertyList(request, kRequestInfo);
    if (!xml)
        return false;
    // Stored before the cancel flag is read, so both records show the request even when a
    // cancelled check sends nothing.
    mRequestXML = *xml;
    mRequestInfo.setInfo(QVariantMap{{kRequestInfo, request}});
    if (mCancelFlag() != 0)
        return false;
    mClient->checkFirmUpdate(serverURL(), *xml);
    return true;
}

std::optional<QNInfoFirmUpdate>
QNFirmUpdateCheckController::getNewFirmwareInfo(const QVariantMap &deviceFirmInfo)
{
    if (!queryNewFirmwareInfo(deviceFirmInfo))
        return std::nullopt;
    mAnswerInfo.reset();
    // Rounds end at whole seconds after the start on the injectable clock, so a test clock that
    // jumps ends every round it passes.
    Clock &clock = Clock::current();
    const auto start = clock.now();
    for (int round = 1; round <= kWaitRounds; ++round) {
        // A failure handler ends the running round by changing the status, and this test then ends
        // the check. The status is not set back here, so one left by an earlier failure ends a new
        // check in round 1.
        if (mStatus() != kStatusWaiting)
            return std::nullopt;
        // Deadlines count from the start, not from the previous round, so delays do not add up:
        // round 3 ends at start + 3 s.
        const auto deadline = start + round * kRound;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (clock.now() >= deadline || mAnswerInfo || mStatus() != kStatusWaiting)
                loop.quit();
        });
        poll.start(kPollMs);
        // Once the deadline has passed or an answer is there, the event loop is not entered, as it
        // would run on until the next poll tick.
        if (clock.now() < deadline && !mAnswerInfo)
            loop.exec();
        if (mAnswerInfo && mAnswerInfo->hasDocument())
            return mAnswerInfo;
    }
    return std::nullopt;
}

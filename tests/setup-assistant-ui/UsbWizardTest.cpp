#include "WizardFixture.h"

#include "AppStoreView.h"
#include "AssistantState.h"
#include "ChooseDeviceView.h"
#include "ConnectionTypeView.h"
#include "KOCLogSettingView.h"
#include "LogAgreementView.h"
#include "ModelListView.h"
#include "PropertyList.h"
#include "SetupCompleteView.h"
#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"
#include "ui_LogAgreementView.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace {

QJsonObject norvalePrinter()
{
    QJsonObject printer = printerDescription(QStringLiteral("nv2450"), QStringLiteral("NV-2450DW"),
                                             QStringLiteral("NV2450-0042"), 0x14100000);
    printer["manufacturer"] = "Norvale";
    printer["deviceID"] = "MFG:Norvale;MDL:NV-2450DW;CMD:PJL,PCL;";
    return printer;
}

QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}


using UsbWizard = WizardTest;

TEST_F(UsbWizard, RunsFromTheAgreementToCompletionWithAUsbPrinter)
{
    attach(norvalePrinter());
    // The user does not allow usage information: nothing may reach the analytics address.
    toConnectionType(false);
    EXPECT_EQ(storedConsent(), false);
    auto *connection = screen<ConnectionTypeView>();
    ASSERT_TRUE(connection);
    connection->setChooseButton(2, 0);
    clickNext();
    EXPECT_EQ(gConnectionType, ConnectionUSB);

    auto *devices = screen<ChooseDeviceView>();
    ASSERT_TRUE(devices);
    // During the wait nothing may be pressed and the window does not close.
    EXPECT_TRUE(delegate->isSearchWaitRunning());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(delegate->rightButton()->isEnabled());
    EXPECT_FALSE(devices->controls().deviceListPopupButton->isEnabled());
    EXPECT_FALSE(delegate->window()->close());
    ASSERT_TRUE(waitFor([&] { return devices->deviceArrayControllerCnt() == 1; }));
    saveScreen(QStringLiteral("ChooseDeviceView-searching"));
    runSearchWait(2);
    EXPECT_FALSE(delegate->isSearchWaitRunning());
    EXPECT_TRUE(delegate->canWindowClose());
    EXPECT_TRUE(delegate->rightButton()->isEnabled());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(delegate->alert());

    const QAbstractItemModel *rows = devices->controls().deviceListView->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Norvale NV-2450DW"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("USB"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QString());
    devices->controls().deviceListView->selectRow(0);
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    saveScreen(QStringLiteral("ChooseDeviceView"));
    clickNext();

    auto *store = screen<AppStoreView>();
    ASSERT_TRUE(store);
    ASSERT_TRUE(delegate->chosenDevice());
    EXPECT_FALSE(delegate->rightMostButton()->isEnabled());   // the companion is not installed
    saveScreen(QStringLiteral("AppStoreView"));
    QTest::mouseClick(store->controls().appStoreButton, Qt::LeftButton);
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.at(0).toString(), QStringLiteral("https://apps.example.invalid/us/app/printaro/id1000000001"));
    clickNext();

    // The installer gets the package as its one argument; the package information comes first.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(installerArguments()); }));
    EXPECT_EQ(lines(installerArguments()), QStringList{packagePath()});
    EXPECT_EQ(PropertyList::readDictionary(packageInfoFile()),
              (QVariantMap{{"PKG_MontageFont", false}, {"PKG_KVUtility", false}}));
    ASSERT_TRUE(waitFor([&] { return screen<SetupCompleteView>() != nullptr && delegate->window()->isVisible(); }));

    EXPECT_EQ(delegate->rightMostButton()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(delegate->rightMostButton()->isEnabled());
    EXPECT_FALSE(delegate->rightButton()->isVisible());
    saveScreen(QStringLiteral("SetupCompleteView"));
    clickNext();
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened.at(1).toString(),
              QStringLiteral("https://www.norvale.example.invalid/thanks?c=US&lang=en&prod=NV-2450DW&serial=NV2450-0042"));
    EXPECT_EQ(terminated, QList<int>{0});
    pumpEvents(100);
    EXPECT_EQ(analytics.connections, 0);
}

}   // namespace

#include "VirtualFirmwareServer.h"
#include "QNInfoFirmUpdate.h"
#include "QNXMLConverter.h"

#include <gtest/gtest.h>
#include <httplib.h>

// The firmware server over HTTP, its answers read by the assistant's own converter and model.
namespace {

const QByteArray request =
    R"(<?xml version="1.0" encoding="UTF-8"?><RequestInfo><DisplayLevel>0</DisplayLevel>)"
    R"(<ModelInfo><Name>NV-2450DW</Name><Spec>NV2450DW-EU</Spec><OrderNumber>ORDER_1</OrderNumber>)"
    R"(<FirmInfo><Id>MAIN</Id><Version>1.08</Version></FirmInfo>)"
    R"(<FirmInfo><Id>SUB</Id><Version>2.04</Version></FirmInfo></ModelInfo>)"
    R"(<Version>3.0</Version><Locale>DE</Locale></RequestInfo>)";

QNInfoFirmUpdate readAnswer(const QByteArray &document)
{
    QNInfoFirmUpdate info;
    const auto converted = QNXMLConverter::copyDictWithData(document);
    if (converted)
        info.setInfo(*converted);
    return info;
}

TEST(VirtualFirmwareServer, AnswersTheProbeAndOffersTheToolForEveryPart)
{
    const QString tool = QStringLiteral("http://127.0.0.1:1/tools/nv-fwtool.dmg?model=NV&a=<b>");
    VirtualFirmwareServer server(tool);
    ASSERT_EQ(server.start(0), QString());
    const QUrl url(server.url());
    httplib::Client client("127.0.0.1", url.port());

    const auto probe = client.Get(url.path().toStdString());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);

    const auto posted =
        client.Post(url.path().toStdString(), request.toStdString(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200);
    const QNInfoFirmUpdate info = readAnswer(QByteArray::fromStdString(posted->body));
    EXPECT_EQ(info.type(), "ResponseInfo");
    ASSERT_EQ(info.expandedInfoCount(), 2);
    EXPECT_EQ(info.valueOfExpandedInfoAtIndex(0, QStringLiteral("Name")),
              QVariant(QStringLiteral("NV-2450DW")));
    EXPECT_EQ(info.valueOfExpandedInfoAtIndex(1, QStringLiteral("Id")), QVariant(QStringLiteral("SUB")));
    EXPECT_EQ(info.firmUpdateToolJumpPathInExpandedInfoAtIndex(0), tool);   // markup in the address survives

    EXPECT_EQ(client.Post(url.path().toStdString(), "<RequestInfo/>", "text/xml")->status, 400);
    EXPECT_EQ(client.Get("/elsewhere")->status, 404);
}

TEST(VirtualFirmwareServer, OffersNothingWithoutAToolOrForARequestWithoutModel)
{
    EXPECT_EQ(readAnswer(VirtualFirmwareServer::answer(request, QString()))
                  .firmUpdateToolJumpPathInExpandedInfoAtIndex(0),
              QString());
    EXPECT_TRUE(VirtualFirmwareServer::answer("<RequestInfo><ModelInfo/></RequestInfo>", QStringLiteral("x"))
                    .isEmpty());
    EXPECT_TRUE(VirtualFirmwareServer::answer("not xml <", QStringLiteral("x")).isEmpty());
}

TEST(VirtualFirmwareServer, RefusesAPortInUse)
{
    VirtualFirmwareServer first{QString()};
    ASSERT_EQ(first.start(0), QString());
    VirtualFirmwareServer second{QString()};
    EXPECT_FALSE(second.start(quint16(QUrl(first.url()).port())).isEmpty());
}

}   // namespace

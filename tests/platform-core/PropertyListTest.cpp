#include "PropertyList.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QVariantMap everyKind{
    {"string", QStringLiteral("Norvale NV-110 \u00e9")},
    {"integer", qint64(161)},
    {"negative", qint64(-5)},
    {"real", 2.5},
    {"true", true},
    {"false", false},
    {"data", QByteArray("\x00\x01\xff", 3)},
    {"date", QDateTime(QDate(2024, 5, 17), QTime(8, 30, 0), Qt::UTC)},
    {"list", QVariantList{QStringLiteral("a"), qint64(2), QVariantList{QStringLiteral("nested")}}},
    {"empty list", QVariantList()},
    {"map", QVariantMap{{"inner", QVariantMap{{"deep", true}}}}},
    {"empty map", QVariantMap()},
};

class PropertyListEncoding : public ::testing::TestWithParam<PropertyList::Format>
{};

TEST_P(PropertyListEncoding, RoundTripsEveryKind)
{
    const std::optional<QVariant> back = PropertyList::fromData(PropertyList::toData(everyKind, GetParam()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toMap(), everyKind);
}

TEST_P(PropertyListEncoding, ReadsATopLevelArray)
{
    const QVariantList list{QStringLiteral("one"), QStringLiteral("two")};
    EXPECT_EQ(PropertyList::fromData(PropertyList::toData(list, GetParam())), QVariant(list));
}

TEST_P(PropertyListEncoding, WritesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, everyKind, GetParam()));
    EXPECT_EQ(PropertyList::readDictionary(path), everyKind);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.plist"});

    // A value that is no property list is not written, and the old file stays.
    EXPECT_FALSE(PropertyList::writeFile(path, QVariant(qint64(3)), GetParam()));
    EXPECT_EQ(PropertyList::readDictionary(path), everyKind);
    EXPECT_FALSE(PropertyList::writeFile(dir.filePath("missing/settings.plist"), everyKind, GetParam()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Encodings, PropertyListEncoding, ::testing::Values(
    PropertyList::Format::Xml,
    PropertyList::Format::Binary),
    [](const auto &info) { return info.param == PropertyList::Format::Xml ? "Xml" : "Binary"; });
// clang-format on

TEST(PropertyList, RefusesWhatIsNotAPropertyList)
{
    const QByteArray inputs[] = {
        "",
        "plain text",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
        "bplist00\x01\x02",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>top-level scalar</string></plist>",
    };
    for (const QByteArray &input : inputs)
        EXPECT_FALSE(PropertyList::fromData(input)) << input.constData();

    // A NUL inside a string made libplist assert: refused in XML and in the binary encoding.
    EXPECT_FALSE(PropertyList::fromData(QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                   "<key>a</key><string>b\0c</string></dict></plist>",
                                                   95)));
    QFile binary(TestSupport::sourcePath("fuzz/corpus/medium_plist/nul-in-binary-string"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    EXPECT_FALSE(PropertyList::fromData(binary.readAll()));

    QTemporaryDir dir;
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist")));
    EXPECT_TRUE(PropertyList::readDictionary(dir.path()).isEmpty());   // a folder
    const QString array = dir.filePath("array.plist");
    PropertyList::writeFile(array, QVariantList{QStringLiteral("x")});
    EXPECT_TRUE(PropertyList::readDictionary(array).isEmpty());
}

}   // namespace

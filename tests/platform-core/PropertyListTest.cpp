/*
 * Round-trips property lists through PropertyList in XML and in binary, and checks which
 * malformed, deeply nested or blocking inputs it refuses. One fixed map with many kinds of value
 * feeds the parameterised tests, which run once for each encoding. The limit tests build their
 * bytes by hand instead: binaryArrays lays out a raw binary list from a table of indices, while
 * binaryNested and xmlNested turn a depth into input for fromData. Tests that touch files work in
 * a QTemporaryDir of their own, so they share nothing but the constant map.
 */
#include "PropertyList.h"
#include "Bundle.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The data entry needs its explicit length of 3: it starts with a NUL, so without the length
// QByteArray would stop there and be empty. The date is in UTC with whole seconds, which an XML
// property list can carry without loss.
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

// A binary list of arrays only: object i holds references to the objects listed at i. Object 0 is
// the root.
QByteArray binaryArrays(const std::vector<std::vector<quint32>> &objects)
{
    // Most significant byte first, as the binary format stores its numbers: 16 in four bytes uses
    // shifts 24, 16, 8, 0 and gives 00 00 00 10.
    const auto bigEndian = [](QByteArray &out, quint64 value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    };
    // The header is eight bytes long, so object 0 starts at offset 8. For {{0}} the object takes
    // five bytes (A1 and a four-byte reference), which puts the offset table at 13.
    QByteArray out("bplist00");
    std::vector<quint64> offsets;
    for (const std::vector<quint32> &refs : objects) {
        offsets.push_back(quint64(out.size()));
        // A count below 15 fits in the low half of the array marker: two references give 0xA2.
        if (refs.size() < 15) {
            out.append(char(0xA0 | refs.size()));
        } else {
            // A low half of 0xF says that the count follows as an integer object, and 0x12 marks
            // an integer of four bytes. Sixteen references therefore start with AF 12 00 00 00 10.
            out.append(char(0xAF));
            out.append(char(0x12));
            bigEndian(out, refs.size(), 4);
        }
        // References are written unchecked, so that a test can build a cycle or point past the
        // last object.
        for (const quint32 ref : refs)
            bigEndian(out, ref, 4);
    }
    // Taken before the offsets are appended, because the trailer must name the place where the
    // table begins.
    const quint64 table = quint64(out.size());
    for (const quint64 offset : offsets)
        bigEndian(out, offset, 4);
    // The trailer has a fixed size of 32 bytes: these six, two size bytes, then the object count,
    // the root's index and the table's offset at eight bytes each.
    out.append(QByteArray(6, '\0'));
    out.append(char(4));   // offset size
    out.append(char(4));   // reference size
    bigEndian(out, objects.size(), 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

// `levels` arrays, each holding the next one `width` times; the last is empty.
QByteArray binaryNested(quint32 levels, quint32 width = 1)
{
    std::vector<std::vector<quint32>> objects(levels);
    // Writing i + 1 < levels avoids levels - 1, which would wrap around for an unsigned 0. With
    // width 2 both references name the same object, so 10 levels need 10 objects but expand to
    // 1023 arrays.
    for (quint32 i = 0; i + 1 < levels; ++i)
        objects[i].assign(width, i + 1);
    return binaryArrays(objects);
}

// The depth counts the arrays only: levels 64 puts the innermost array at depth 64, and the plist
// element is not included.
QByteArray xmlNested(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels) +
           QByteArray("</array>").repeated(levels) + "</plist>";
}

class PropertyListEncoding : public ::testing::TestWithParam<PropertyList::Format>
{};

// fromData is not told the format, so the reader has to recognise the encoding from the bytes
// themselves.
TEST_P(PropertyListEncoding, RoundTripsEveryKind)
{
    const std::optional<QVariant> back = PropertyList::fromData(PropertyList::toData(everyKind, GetParam()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toMap(), everyKind);
}

TEST_P(PropertyListEncoding, ReadsATopLevelArray)
{
    const QVariantList list{QStringLiteral("one"), QStringLiteral("two")};
    // An empty optional never equals a QVariant, so a failed read fails here without a separate
    // check.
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
    // The parent folder does not exist, and writeFile must report failure rather than succeed.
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
    // The binary entry has ten bytes, too few for the 32-byte trailer. The last entry is
    // well-formed XML, but its root is neither a dictionary nor an array.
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
    // Without this stop, an unopened file would yield empty data, which is refused anyway, and the
    // check below would prove nothing.
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    EXPECT_FALSE(PropertyList::fromData(binary.readAll()));

    QTemporaryDir dir;
    EXPECT_FALSE(PropertyList::readFile(dir.filePath("missing.plist")));
    EXPECT_TRUE(PropertyList::readDictionary(dir.path()).isEmpty());   // a folder
    const QString array = dir.filePath("array.plist");
    PropertyList::writeFile(array, QVariantList{QStringLiteral("x")});
    // The list itself is readable, but its root is no dictionary. The caller gets the same empty
    // map as for an unreadable path.
    EXPECT_TRUE(PropertyList::readDictionary(array).isEmpty());
}

// Crafted lists that overflowed the parser's stack or took minutes and gigabytes: refused at once,
// while the same shapes within the limits still read.
TEST(PropertyList, BoundsNestingAndSharedReferences)
{
    // Depth 64 is the last one accepted in both encodings. Shared references are bounded by what
    // they expand to: 40 levels of width 2 are only 40 objects but about 1.1 million million
    // arrays, while 5 levels of width 16 make 69,905 and pass. The commented-out tags must not
    // count as depth.
    const struct
    {
        const char *name;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"XML 64 levels", xmlNested(64), true},
        {"XML 65 levels", xmlNested(65), false},
        {"XML 1,000,000 levels", xmlNested(1000000), false},
        {"XML depth hidden in a comment",
         "<?xml version=\"1.0\"?><plist><!-- " + QByteArray("<array>").repeated(100) + " --><array/></plist>",
         true},
        {"binary 64 levels", binaryNested(64), true},
        {"binary 65 levels", binaryNested(65), false},
        {"binary 100,000 levels", binaryNested(100000), false},
        {"binary 10 shared levels", binaryNested(10, 2), true},
        {"binary 40 shared levels", binaryNested(40, 2), false},
        {"binary 16 references 5 levels deep", binaryNested(5, 16), true},
        {"binary reference cycle", binaryArrays({{0}}), false},
        {"binary reference past the objects", binaryArrays({{7}}), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PropertyList::fromData(c.data).has_value(), c.accepted) << c.name;
}

// A FIFO in place of a file blocked the reader for ever; medium files stay small.
TEST(PropertyList, ReadsOnlySmallRegularMediumFiles)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.plist");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that simply opens it would hang the test instead of failing it.
    EXPECT_FALSE(PropertyList::readFile(fifo));

    ASSERT_TRUE(QDir(dir.path()).mkpath("Ondara.app/Resources"));
    const Bundle bundle(dir.filePath("Ondara.app"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(bundle.infoPlistPath()).constData(), 0600), 0);
    EXPECT_TRUE(bundle.infoDictionary().isEmpty());
    const QString urlSetting = bundle.resourcePath() + "/URLSetting.plist";
    ASSERT_EQ(::mkfifo(QFile::encodeName(urlSetting).constData(), 0600), 0);
    Settings settings;
    // Seeded so that the empty result below shows that load drops the old values when it cannot
    // read the file.
    settings.setValues({{"old", true}});
    settings.load(urlSetting);
    EXPECT_TRUE(settings.values().isEmpty());

    // Larger than any medium file: still a property list, but not read as a medium's.
    const QVariantMap large{{"padding", QByteArray(int(PropertyList::kMaxMediumFileBytes), 'x')}};
    // The padding alone is as long as the limit, so the header, key and trailer push the file over
    // it.
    ASSERT_TRUE(PropertyList::writeFile(urlSetting + ".large", large, PropertyList::Format::Binary));
    EXPECT_EQ(PropertyList::readDictionary(urlSetting + ".large"), large);
    settings.load(urlSetting + ".large");
    EXPECT_TRUE(settings.values().isEmpty());
}

}   // namespace

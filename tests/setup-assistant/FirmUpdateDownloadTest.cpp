/*
 * Exercises three stages of a firmware tool's way in: the download over HTTP, the storing under a
 * plain name and the opening of a signed package. ToolServer keeps one local server for its whole
 * suite, and its tests drive a QNURLDownload through a Recorder, which gathers the callbacks while
 * its wait() runs the event loop. Since the server's request list grows from test to test, tests
 * compare counts with one taken beforehand. OpenPackage shares one set of images in the same way
 * and points environment variables at test folders and keys before each test.
 */
#include "FirmUpdateInstaller.h"
#include "FirmwareImages.h"
#include "LocalHttpServer.h"
#include "QNURLDownload.h"
#include "Settings.h"
#include "StandardFolders.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TestSupport::ScopedEnv;

// Asks Settings for the variable's name instead of spelling it out, so the tests follow when the
// naming scheme changes.
QByteArray envName(const char *key)
{
    return Settings::environmentName(QString::fromLatin1(key)).toLatin1();
}

// The file is examined and read inside the success callback, so a test can still compare the data
// once the downloader is gone. Nothing resets the flags, so a Recorder serves a single download.
struct Recorder : QNURLDownloadDelegate
{
    void updateProgress(float percent) override { progress.append(percent); }
    void didDownloadSuccess(const QString &filePath, const QVariant &) override
    {
        const QFileInfo file(filePath);
        // An exact match: mode 0600 for the file and 0700 for its folder. On Unix, Qt reports the
        // owner's bits a second time as the User flags when the caller owns the file, so both sets
        // are named. One extra bit for group or others makes this false.
        privateFile =
            file.permissions() ==
                (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser) &&
            QFileInfo(file.path()).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QFile in(filePath);
        if (in.open(QIODevice::ReadOnly))
            data = in.readAll();
        done = true;
    }
    void downloadFailWithError(const QString &) override
    {
        failed = true;
        done = true;
    }
    // Processes events instead of sleeping, because the network replies need a running event loop.
    // A download that has already reported returns at once; 10 seconds without a report give
    // false.
    bool wait()
    {
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done;
    }
    QList<float> progress;
    QByteArray data;
    bool privateFile = false;
    bool done = false;
    bool failed = false;
};

const QByteArray body = QByteArray("firmware tool ").repeated(20000);
// What the server handed out of the endless tool below.
std::atomic<qint64> endlessBytesServed{0};

// A tool served with and without its length, a download cut short, and a missing file.
class ToolServer : public ::testing::Test
{
protected:
    // Handlers capture nothing and use only statics and globals, so they stay valid for as long as
    // the server runs.
    static void SetUpTestSuite()
    {
        server = std::make_unique<LocalHttpServer>();
        server->on("GET", "/tool/Update.zip", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(body.toStdString(), "application/zip");
        });
        server->on("GET", "/tool/chunked.zip", [](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider(
                "application/zip", [](size_t offset, httplib::DataSink &sink) {
                    // The offset counts the bytes sent so far. With 14 * 20000 = 280000 bytes in
                    // the body, 34 pieces of 8192 bytes are followed by one of 1472, and the next
                    // call finds the offset at the end and finishes the stream.
                    if (offset < size_t(body.size())) {
                        const size_t piece = std::min<size_t>(8192, size_t(body.size()) - offset);
                        sink.write(body.constData() + offset, piece);
                    } else {
                        sink.done();
                    }
                    return true;
                });
        });
        server->on("GET", "/tool/cut.zip", [](const httplib::Request &, httplib::Response &response) {
            // Promises 280000 bytes, but the second call comes with offset 1000 and gives up, so
            // the client sees the connection end 279000 bytes short.
            response.set_content_provider(size_t(body.size()), "application/zip",
                                          [](size_t offset, size_t, httplib::DataSink &sink) {
                                              if (offset > 0)
                                                  return false;   // closes the connection early
                                              sink.write(body.constData(), 1000);
                                              return true;
                                          });
        });
        // Announces 1 GiB and serves it for as long as the client reads.
        server->on("GET", "/tool/endless.zip", [](const httplib::Request &, httplib::Response &response) {
            response.set_content_provider(size_t(1) << 30, "application/zip",
                                          [](size_t offset, size_t length, httplib::DataSink &sink) {
                                              static const std::string piece(64 * 1024, 'x');
                                              // The length is what remains of the announced size,
                                              // so the last piece never runs past it.
                                              const size_t n = std::min(length, piece.size());
                                              // Counted before the write, so the number covers
                                              // what was handed to the socket and not what the
                                              // client took. It is atomic because a server thread
                                              // writes it while the test reads it.
                                              endlessBytesServed = qint64(offset + n);
                                              // A failed write returns false, which ends the
                                              // serving once the client has closed the connection.
                                              return sink.write(piece.data(), n);
                                          });
        });
        // /hop/N redirects to /hop/N-1, /hop/0 to the tool; /loop redirects to itself.
        server->on("GET", R"(/hop/(\d+))", [](const httplib::Request &request, httplib::Response &response) {
            const int left = std::stoi(request.matches[1]);
            response.status = 302;
            // /hop/1 already points at the tool, so /hop/N costs exactly N redirections. The
            // location is a path without a host, which the client must resolve against the address
            // it asked.
            response.set_header("Location",
                                left > 1 ? "/hop/" + std::to_string(left - 1) : "/tool/Update.zip");
        });
        server->on("GET", "/loop", [](const httplib::Request &, httplib::Response &response) {
            response.status = 302;
            response.set_header("Location", "/loop");
        });
        ASSERT_TRUE(server->start());
    }
    // Destroys the server while the test program is still running normally, not during the
    // destruction of static objects.
    static void TearDownTestSuite() { server.reset(); }

    // Runs one download to its end and returns what was recorded. A timeout is a non-fatal EXPECT,
    // since ASSERT needs a function returning void; the Recorder then comes back with both done
    // and failed false.
    Recorder download(const QString &url)
    {
        // Declared before the downloader, so it is destroyed after it and the delegate pointer
        // stays valid throughout.
        Recorder recorder;
        QNURLDownload downloader(url);
        downloader.setDelegate(&recorder);
        downloader.startDownloadWithuserState();
        EXPECT_TRUE(recorder.wait()) << url.toStdString();
        return recorder;
    }

    static std::unique_ptr<LocalHttpServer> server;
};

std::unique_ptr<LocalHttpServer> ToolServer::server;

TEST_F(ToolServer, ReportsProgressAgainstTheAnnouncedLength)
{
    const Recorder recorder = download(server->url("/tool/Update.zip"));
    EXPECT_FALSE(recorder.failed);
    EXPECT_EQ(recorder.data, body);
    EXPECT_TRUE(recorder.privateFile);
    // Must be fatal: last() on an empty list is not allowed.
    ASSERT_FALSE(recorder.progress.isEmpty());
    EXPECT_FLOAT_EQ(recorder.progress.last(), 100.0f);
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
}

// A chunked reply carries no Content-Length, so there is no total to take a percentage of.
// Progress must still be reported at least once, and the download must still succeed with the
// complete body.
TEST_F(ToolServer, WithoutALengthProgressStaysNearZero)
{
    const Recorder recorder = download(server->url("/tool/chunked.zip"));
    EXPECT_FALSE(recorder.failed);
    EXPECT_EQ(recorder.data, body);
    ASSERT_FALSE(recorder.progress.isEmpty());
    EXPECT_LT(recorder.progress.last(), 0.001f);
}

// Covers a connection closed after 1000 bytes, a path without a handler, two schemes other than
// http and an empty URL. Each must end in downloadFailWithError; a silent refusal would leave
// wait() running into its timeout.
TEST_F(ToolServer, CutShortMissingAndNonHttpDownloadsFail)
{
    for (const QString &url :
         {server->url("/tool/cut.zip"), server->url("/tool/missing.zip"),
          QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x.zip"), QString()}) {
        const Recorder recorder = download(url);
        EXPECT_TRUE(recorder.failed) << url.toStdString();
    }
}

// Five redirections are followed; the sixth, as one of a loop, fails the download unasked for.
TEST_F(ToolServer, FollowsAtMostFiveRedirections)
{
    struct Case
    {
        const char *path;
        bool fails;
    };
    for (const Case &c : {Case{"/hop/5", false}, Case{"/hop/6", true}, Case{"/loop", true}}) {
        const qsizetype before = server->requests().size();
        const Recorder recorder = download(server->url(c.path));
        EXPECT_EQ(recorder.failed, c.fails) << c.path;
        EXPECT_EQ(recorder.data, c.fails ? QByteArray() : body) << c.path;
        // Six requests in each case. /hop/5 takes five hops and then the tool; /hop/6 is answered
        // with a sixth redirection that is not followed; /loop is asked once and then five times
        // more.
        EXPECT_EQ(server->requests().size() - before, 6) << c.path;
    }
}

// From https the download follows a redirection to https, never one to http: the http server
// hears nothing and the download fails.
TEST_F(ToolServer, AnHttpsDownloadIsNotRedirectedToHttp)
{
    LocalHttpServer secure(LocalHttpServer::Scheme::Https);
    secure.on("GET", "/tool/Update.zip", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(body.toStdString(), "application/zip");
    });
    // Captures the local server by reference and asks for its address only when a request arrives,
    // which is after start().
    secure.on("GET", "/to/https", [&](const httplib::Request &, httplib::Response &response) {
        response.status = 302;
        response.set_header("Location", secure.url("/tool/Update.zip").toStdString());
    });
    secure.on("GET", "/to/http", [](const httplib::Request &, httplib::Response &response) {
        response.status = 302;
        response.set_header("Location", server->url("/tool/Update.zip").toStdString());
    });
    ASSERT_TRUE(secure.start());
    // Named so that it lives until the end of the test; an unnamed temporary would be destroyed
    // before the first download.
    const TrustedCertificate trust(secure.certificate());
    const qsizetype before = server->requests().size();
    struct Case
    {
        const char *path;
        bool fails;
    };
    for (const Case &c : {Case{"/to/https", false}, Case{"/to/http", true}}) {
        const Recorder recorder = download(secure.url(c.path));
        EXPECT_EQ(recorder.failed, c.fails) << c.path;
        EXPECT_EQ(recorder.data, c.fails ? QByteArray() : body) << c.path;
    }
    EXPECT_EQ(server->requests().size(), before);
    // Two requests for /to/https, the redirection and the tool, and one for /to/http.
    EXPECT_EQ(secure.requests().size(), 3);
}

// A body up to the limit is taken whole; a longer one fails, whether its length was announced or
// it came in chunks, and what was received of it is removed.
TEST_F(ToolServer, ABodyLongerThanTheLimitFails)
{
    QTemporaryDir temp;
    // Gives the download a temporary folder of its own, so that whatever it leaves behind can be
    // seen below.
    ScopedEnv tmpdir("TMPDIR", temp.path());
    struct Case
    {
        const char *path;
        qint64 limit;
        bool fails;
    };
    // The limits are 280000, exactly the body's size, and 279999, one byte too few. The chunked
    // case can be refused only while the bytes are being counted.
    for (const Case &c :
         {Case{"/tool/Update.zip", body.size(), false}, Case{"/tool/chunked.zip", body.size(), false},
          Case{"/tool/Update.zip", body.size() - 1, true},
          Case{"/tool/chunked.zip", body.size() - 1, true}}) {
        ScopedEnv limit(envName("FirmUpdateToolMaxBytes").constData(), QByteArray::number(c.limit));
        Recorder recorder;
        // Not done through download(), because the downloader has to be alive still when the
        // folder is checked.
        QNURLDownload downloader(server->url(c.path));
        downloader.setDelegate(&recorder);
        downloader.startDownloadWithuserState();
        ASSERT_TRUE(recorder.wait());
        EXPECT_EQ(recorder.failed, c.fails) << c.path << " " << c.limit;
        EXPECT_EQ(recorder.data, c.fails ? QByteArray() : body) << c.path << " " << c.limit;
        // After a success the file is there; after a failure nothing is. The four cases share the
        // folder, so the failing ones find it empty only if the earlier files went away with their
        // downloaders.
        EXPECT_EQ(QDir(temp.path()).isEmpty(), c.fails) << c.path << " " << c.limit;
    }
}

// The refusal must hold even when the window is busy as the headers arrive: the network
// thread may not read on meanwhile.
TEST_F(ToolServer, AnAnnouncedLengthAboveTheDefaultLimitIsNotDownloaded)
{
    // The counter is global and would otherwise keep the value of an earlier run.
    endlessBytesServed = 0;
    Recorder recorder;
    QNURLDownload downloader(server->url("/tool/endless.zip"));
    downloader.setDelegate(&recorder);
    downloader.startDownloadWithuserState();
    // Blocks this thread without processing events, so the refusal can only be carried out later,
    // in wait().
    QThread::msleep(500);
    ASSERT_TRUE(recorder.wait());
    EXPECT_TRUE(recorder.failed);
    // 64 MiB of the announced 1 GiB. The bound is not zero because the server can fill socket
    // buffers before the connection closes.
    EXPECT_LT(endlessBytesServed, qint64(64) << 20);
}

TEST(FirmUpdateInstaller, StoresUnderAPlainNameInDownloads)
{
    QTemporaryDir home;
    // Set before downloads() is asked, so that the paths lie in the temporary home and not in the
    // user's own.
    ScopedEnv xdgHome("HOME", home.path());
    const QString downloads = StandardFolders::downloads();
    EXPECT_EQ(FirmUpdateInstaller::downloadPath("http://h/tool/Update.dmg"), downloads + "/Update.dmg");
    // Decoded, the last segment reads "../../.bashrc". Separators and leading dots must go, which
    // leaves a visible file inside the downloads folder. Where no name remains, as in the next two
    // cases, the path is empty.
    EXPECT_EQ(FirmUpdateInstaller::downloadPath("http://h/tool/..%2F..%2F.bashrc"), downloads + "/bashrc");
    EXPECT_EQ(FirmUpdateInstaller::downloadPath("http://h/tool/.."), "");
    EXPECT_EQ(FirmUpdateInstaller::downloadPath("http://h/"), "");

    const QString path = FirmUpdateInstaller::downloadPath("http://h/tool/Update.dmg");
    const QByteArray large = QByteArray("new tool ").repeated(300000);
    // Both contents go to the same path, so the second call must replace an existing file. The
    // large one has 9 * 300000 = 2700000 bytes.
    for (const QByteArray &content : {QByteArray("old"), large}) {
        const QString downloaded = TestSupport::writeFile(home.filePath("download"), content);
        ASSERT_TRUE(FirmUpdateInstaller::storeDownload(downloaded, path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), large);
    EXPECT_FALSE(FirmUpdateInstaller::storeDownload(home.filePath("missing"), path));
}

// Images are made once for each suite, while the variables are set anew for each test. The derived
// parameterized suite inherits the static functions and so builds a set of its own.
class OpenPackage : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { images = std::make_unique<FirmwareImages>(); }
    static void TearDownTestSuite() { images.reset(); }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without images.
        ASSERT_TRUE(images->ready());
        keyring = std::make_unique<ScopedEnv>(envName("FirmUpdateSigningKeyring").constData(),
                                              images->makerKeyring());
        installer =
            std::make_unique<ScopedEnv>(envName("InstallerCommand").constData(), images->installerCommand());
        temp = std::make_unique<ScopedEnv>("TMPDIR", tempFolder.path());
    }
    // Writes the image into a folder other than TMPDIR, so the image itself never counts as a
    // leftover in temporaryFolderEmpty().
    FirmUpdateInstaller::Result open(const QByteArray &image)
    {
        return FirmUpdateInstaller::openPackage(TestSupport::writeFile(folder.filePath("Update.zip"), image));
    }
    // Nothing of an opened image is left in the temporary folder.
    bool temporaryFolderEmpty() const { return QDir(tempFolder.path()).isEmpty(); }

    static std::unique_ptr<FirmwareImages> images;
    QTemporaryDir folder;
    QTemporaryDir tempFolder;
    std::unique_ptr<ScopedEnv> keyring, installer, temp;
};

std::unique_ptr<FirmwareImages> OpenPackage::images;

class OpenPackageImage : public OpenPackage, public ::testing::WithParamInterface<ArchiveFormat>
{};

TEST_P(OpenPackageImage, InstallsOnlyAPackageSignedByTheMakersKey)
{
    const ArchiveFormat format = GetParam();
    // Installations add up over the suite, so the test compares with the state it found.
    const QByteArray before = images->installed();
    EXPECT_EQ(open(images->image(FirmwareImages::Signature::Other, "other", format)),
              FirmUpdateInstaller::Result::NotSigned);
    EXPECT_EQ(open(images->image(FirmwareImages::Signature::None, "unsigned", format)),
              FirmUpdateInstaller::Result::NotSigned);
    EXPECT_EQ(images->installed(), before);
    EXPECT_TRUE(temporaryFolderEmpty());

    EXPECT_EQ(open(images->image(FirmwareImages::Signature::Maker, "signed", format)),
              FirmUpdateInstaller::Result::Installed);
    // Exactly one line is added, and it names the signed image, so neither refused package got as
    // far as the installer.
    EXPECT_EQ(images->installed(), before + "signed\n");
    EXPECT_TRUE(temporaryFolderEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, OpenPackageImage, ::testing::Values(
    ArchiveFormat::Zip,
    ArchiveFormat::Iso9660));
// clang-format on

TEST_F(OpenPackage, AFailedInstallerIsNotAnInstallation)
{
    // Signed by the maker, so the signature passes and only the installer can fail: "false" starts
    // and exits with an error, the other command cannot be started.
    const QByteArray signedImage = images->image(FirmwareImages::Signature::Maker);
    for (const char *command : {"false", "/nonexistent/installer"}) {
        ScopedEnv failing(envName("InstallerCommand").constData(), command);
        EXPECT_EQ(open(signedImage), FirmUpdateInstaller::Result::NotInstalled) << command;
        EXPECT_TRUE(temporaryFolderEmpty()) << command;
    }
}

// The image carries the maker's signature, yet a keyring file that does not exist must lead to a
// refusal and not to a skipped check.
TEST_F(OpenPackage, NoKeyringTrustsNothing)
{
    ScopedEnv none(envName("FirmUpdateSigningKeyring").constData(), folder.filePath("missing.gpg"));
    EXPECT_EQ(open(images->image(FirmwareImages::Signature::Maker)), FirmUpdateInstaller::Result::NotSigned);
}

TEST_F(OpenPackage, AnImageWithoutPackageOrNotAnImageFails)
{
    const QString emptyImage = folder.filePath("empty.zip");
    // The archive is valid, but its only entry is a hidden file, which must not be taken for a
    // package. Bytes that are no archive give a different result, NoVolume.
    ASSERT_TRUE(writeArchive(emptyImage, ArchiveFormat::Zip, {{".hidden", "x"}}));
    EXPECT_EQ(FirmUpdateInstaller::openPackage(emptyImage), FirmUpdateInstaller::Result::NoPackage);
    EXPECT_EQ(open("not an image"), FirmUpdateInstaller::Result::NoVolume);
    EXPECT_TRUE(temporaryFolderEmpty());
}

}   // namespace

/*
 * Builds signed update images with the gpg command line, using two key homes, "maker" and "other",
 * inside one temporary folder. The constructor creates the keys, exports the maker's public key
 * and writes the recording installer; ready() must be true before signed images are requested.
 * image() signs the package, packs it and returns the archive's bytes. Signing and packing reuse
 * fixed file names in the folder, so calls on one object must not overlap.
 */
#include "FirmwareImages.h"

#include "ProcessRunner.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

QString homeOf(const QTemporaryDir &folder, const char *name)
{
    return folder.filePath(QString::fromLatin1(name));
}

}   // namespace

// GNUPGHOME keeps the user's own keyring out of it, while batch mode, loopback pinentry and the
// empty passphrase keep gpg from prompting.
bool FirmwareImages::gpg(const QString &home, const QStringList &arguments, const QByteArray &input) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GNUPGHOME", home);
    const ProcessResult result = ProcessRunner::run(
        "gpg",
        QStringList{"--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", ""} + arguments,
        30000, input, environment);
    return result.finished && result.exitCode == 0;
}

FirmwareImages::FirmwareImages()
{
    for (const char *name : {"maker", "other"}) {
        const QString home = homeOf(folder, name);
        // gpg warns about a home folder that others can access, so only the owner gets rights.
        if (!QDir().mkpath(home) ||
            !QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return;
        if (!gpg(home, {"--quick-generate-key", QString::fromLatin1(name) + " <firmware@example.invalid>",
                        "ed25519", "sign", "never"}))
            return;
    }
    // Only this last step can set ok; the early returns above leave it false.
    ok = gpg(homeOf(folder, "maker"), {"--output", makerKeyring(), "--export", "firmware@example.invalid"});
    // The script appends its first argument's content and a newline to "installed" beside itself,
    // so packages "A" and "B" leave "A\nB\n".
    TestSupport::writeFile(folder.filePath("install.sh"),
                           "#!/bin/sh\ncat \"$1\" >> \"$(dirname \"$0\")/installed\"\necho >> \"$(dirname "
                           "\"$0\")/installed\"\n");
}

// Runs before the folder member is destroyed, so both homes still exist when gpgconf looks for
// their agents.
FirmwareImages::~FirmwareImages()
{
    // The agents gpg started for the two homes.
    for (const char *name : {"maker", "other"}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GNUPGHOME", homeOf(folder, name));
        ProcessRunner::run("gpgconf", {"--kill", "gpg-agent"}, 10000, {}, environment);
    }
}

QByteArray FirmwareImages::sign(const QString &home, const QByteArray &data) const
{
    const QString input = folder.filePath("to-sign");
    const QString output = folder.filePath("to-sign.sig");
    // In batch mode gpg refuses to overwrite an existing output file, so a second signature would
    // fail without this.
    QFile::remove(output);
    TestSupport::writeFile(input, data);
    if (!gpg(home, {"--output", output, "--detach-sign", input}))
        return {};
    return TestSupport::readFile(output);
}

QByteArray FirmwareImages::image(Signature signature, const QByteArray &package, ArchiveFormat format) const
{
    QList<std::pair<QString, QByteArray>> files{{"Update.deb", package}};
    if (signature != Signature::None) {
        const QByteArray detached =
            sign(homeOf(folder, signature == Signature::Maker ? "maker" : "other"), package);
        // An empty result means signing failed; no image is returned that merely lacks its
        // signature.
        if (detached.isEmpty())
            return {};
        files.append({"Update.deb.sig", detached});
    }
    const QString path = folder.filePath("image.zip");
    QFile::remove(path);
    if (!writeArchive(path, format, files))
        return {};
    return TestSupport::readFile(path);
}

QString FirmwareImages::installerCommand() const
{
    return "/bin/sh " + folder.filePath("install.sh");
}

QByteArray FirmwareImages::installed() const
{
    return TestSupport::readFile(folder.filePath("installed"));
}

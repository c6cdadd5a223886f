/*
 * Builds a self-signed certificate in memory with OpenSSL and carries it and its key over to Qt as
 * PEM text. Any failing step gives nullopt, and the smart pointers free the OpenSSL objects on
 * each way out.
 */
#include "SelfSignedCertificate.h"

#include <QByteArray>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace {

template <typename T, void (*Free)(T *)>
struct Deleter
{
    void operator()(T *object) const { Free(object); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// The pointer leads into memory the BIO owns; QByteArray copies it, so the result outlives the
// BIO.
QByteArray contentOf(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(length));
}

bool fill(X509 *certificate, EVP_PKEY *key, const QByteArray &commonName)
{
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return false;
    // The bytes are read with the most significant first, so this clears the top bit of the
    // number: 0xFF becomes 0x7F.
    serial[0] &= 0x7f;   // a positive serial number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
    BN_free(number);
    X509_NAME *name = X509_get_subject_name(certificate);
    // Version 2 stands for X.509 v3, as the field counts from zero. The subject must be filled
    // before it is copied as the issuer, and signing comes last because the signature covers all
    // the other fields. `name` belongs to the certificate and is not freed.
    return serialSet && X509_set_version(certificate, 2) == 1 &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), 0) &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600) &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(commonName.constData()),
                                      int(commonName.size()), -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 && X509_set_pubkey(certificate, key) == 1 &&
           X509_sign(certificate, key, EVP_sha256()) > 0;
}

}   // namespace

std::optional<SelfSignedCertificate> SelfSignedCertificate::make(const QString &commonName)
{
    const Key key(EVP_EC_gen("P-256"));
    const Certificate certificate(X509_new());
    if (!key || !certificate || !fill(certificate.get(), key.get(), commonName.toUtf8()))
        return std::nullopt;
    const Bio certificatePem(BIO_new(BIO_s_mem()));
    const Bio keyPem(BIO_new(BIO_s_mem()));
    if (!certificatePem || !keyPem || PEM_write_bio_X509(certificatePem.get(), certificate.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    SelfSignedCertificate made{QSslCertificate(contentOf(certificatePem.get()), QSsl::Pem),
                               QSslKey(contentOf(keyPem.get()), QSsl::Ec, QSsl::Pem)};
    // Qt reports PEM it cannot parse as a null object and not as an error, so both are tested.
    if (made.certificate.isNull() || made.key.isNull())
        return std::nullopt;
    return made;
}

#pragma once
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <optional>

// A fresh P-256 key and a certificate for `commonName` signed by that key, valid for a year from
// now, as a device makes one for its own web service.
struct SelfSignedCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    static std::optional<SelfSignedCertificate> make(const QString &commonName);
};

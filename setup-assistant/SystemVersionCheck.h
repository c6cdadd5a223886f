#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Whether the running system lies within the medium's limits. A limit is a dictionary with the
// string entries "Major", "Minor" and "BugFix"; a "Major" of 0 switches that side off.

// The running system's version split at "."; empty when unknown.
QStringList getSystemVersion();

// 1 when the system is older than the minimum, else 0 (the minimum itself is allowed).
int supportedOSMinCheck(const QStringList &systemVersion, const QVariantMap &systemMin);
// 2 when the system is the maximum or newer, else 0; a "BugFix" of "x" allows every bug-fix
// release of the maximum's major and minor version.
int supportedOSMaxCheck(const QStringList &systemVersion, const QVariantMap &systemMax);
// 0 to install, 1 too old, 2 too new.
int installationCheck(const QStringList &systemVersion, const QVariantMap &systemMin,
                      const QVariantMap &systemMax);

// The minimum as shown to the user: "10.9" for 10.9.0, "10.10.3" unchanged.
QString supportSystemMinString(const QVariantMap &systemMin);

// The informative text of the alert refusing the system: for type 2 (too new) the text about missing
// drivers, for type 1 (too old) the request to update, with the minimum version in its place; "%1"
// in either text becomes the system's name.
QString systemNotSpecifiedInformativeText(int type, const QVariantMap &systemMin);
// Puts the version in place of "%@" in a localized text: once or twice when the text holds one or
// two placeholders; a text with none or more is left as it is.
QString insertSystemMinVersion(const QString &text, const QString &version);

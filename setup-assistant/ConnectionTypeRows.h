#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The rows of the connection type screen: which ways of connecting a model offers, in the order
// they are shown, with each row's title, picture and the value the wizard stores.
struct ConnectionRow
{
    int value;                 // the connection type (WizardSequence.h)
    const char *titleKey;      // localization key; the key is also the default text
    const char *pictureName;   // file in the medium's pictures folder
    const char *analyticsValue;
    bool operator==(const ConnectionRow &other) const { return value == other.value; }
};

namespace ConnectionTypeRows {

const ConnectionRow &row(int connectionType);   // a value outside 0..4 gives the wired LAN row

// Top to bottom for an interface combination code; two to four rows.
QList<ConnectionRow> rowsForCode(int interfaceCode);

// The localized title of a row.
QString title(const ConnectionRow &row);

// The value of the row whose title is selectedTitle, comparing with the localized titles in the
// order wireless LAN, Bluetooth, USB, wired LAN, wireless option; no match gives wired LAN.
int valueForTitle(const QString &selectedTitle);

// The analytics value recorded for a connection type; "USB" for any unknown value.
QString analyticsValue(int connectionType);

// "MacResources/Images": the folder of the pictures, relative to the medium.
QString imagesFolderRelativePath();

}   // namespace ConnectionTypeRows

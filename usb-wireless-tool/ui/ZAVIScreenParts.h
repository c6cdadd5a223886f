#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class SecretField;
class ZAVISubview;

// The pieces the tool's screens are built of. Every text is plain text: names come from the
// device and the network.
namespace ZAVIScreenParts {

// Shows and enables Next and Cancel, and Help and Back as asked (hidden and disabled otherwise).
void showButtons(ZAVISubview *screen, bool help, bool back);

// The screen's layout with its bold heading on top.
QVBoxLayout *screenLayout(QWidget *screen, QLabel *heading);
QLabel *heading(const QString &text);
QLabel *label(const QString &text = {});
// A field whose edits the tool's input formatter judges (see ZAVIInputFormatter).
QLineEdit *formattedField(int maxLength, int formatterType);
SecretField *formattedSecret(int maxLength, int formatterType);

// Fills a list with the texts of keys, each item carrying its key; the first item is selected.
void fillKeyedList(QComboBox *list, const QList<const char *> &keys);
// The key of the chosen item; empty when nothing is chosen.
QByteArray chosenKey(const QComboBox *list);

// Shows the invalid key dialog over `screen` for a refused key (its dialog code); false then.
bool keyAccepted(QWidget *screen, std::optional<int> problem);

}   // namespace ZAVIScreenParts

/*
 * Lays out the address dialog and keeps Add in step with the field: a text change runs the check
 * on the same trimmed text that the caller later reads, so the address accepted is the one that
 * was checked.
 */
#include "AddDeviceDialog.h"

#include "DeviceByAddress.h"
#include "Localization.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddDeviceDialog::AddDeviceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(
        Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADD_BY_ADDRESS_TITLE"), "Add by Address"));
    auto *layout = new QVBoxLayout(this);
    prompt = new QLabel(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADD_BY_ADDRESS_PROMPT"),
                                           "Host name or IP address of the device:"),
                        this);
    prompt->setTextFormat(Qt::PlainText);
    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("addressField"));
    // The limit counts the text as typed, so spaces that address() later trims use it up too.
    field->setMaxLength(253);
    prompt->setBuddy(field);
    hint = new QLabel(Localization::text(QT_TRANSLATE_NOOP("QN", "INST_TXT_ADD_BY_ADDRESS_HINT"),
                                         "For example printer.local, 192.168.1.20 or fd00::20"),
                      this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    buttons = new QDialogButtonBox(this);
    add = buttons->addButton(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_ADD"), "Add"),
                             QDialogButtonBox::AcceptRole);
    buttons->addButton(Localization::text(QT_TRANSLATE_NOOP("QN", "BTN_CANCEL"), "Cancel"),
                       QDialogButtonBox::RejectRole);
    layout->addWidget(prompt);
    layout->addWidget(field);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(field, &QLineEdit::textChanged, this, &AddDeviceDialog::validate);
    // Return in the field then presses Add; while Add is disabled, Return does nothing.
    add->setDefault(true);
    // A new button starts enabled and textChanged has not fired yet, so the empty field is checked
    // once here.
    validate();
    field->setFocus();
}

QString AddDeviceDialog::address() const
{
    // " printer.local " gives "printer.local", so a pasted address with stray blanks still passes
    // the check.
    return field->text().trimmed();
}

void AddDeviceDialog::validate()
{
    add->setEnabled(DeviceByAddress::isHostOrAddress(address()));
}

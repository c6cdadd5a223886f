/*
 * Joins a line edit and a check box into one masked entry. A tick calls setShown(), which sets
 * both the echo mode and the tick, so the two agree whichever side starts the change.
 */
#include "SecretField.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

SecretField::SecretField(QWidget *parent) : QWidget(parent), edit(new QLineEdit), reveal(new QCheckBox)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                              Qt::ImhNoAutoUppercase);
    reveal->setText(tr("Show characters"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(reveal);
    // Focus given to this widget goes to the edit.
    setFocusProxy(edit);
    connect(reveal, &QCheckBox::toggled, this, &SecretField::setShown);
    connect(edit, &QLineEdit::textChanged, this, &SecretField::textChanged);
}

QString SecretField::text() const
{
    return edit->text();
}

void SecretField::setText(const QString &text)
{
    edit->setText(text);
}

bool SecretField::isShown() const
{
    return edit->echoMode() == QLineEdit::Normal;
}

void SecretField::setShown(bool shown)
{
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // When the tick itself led here, the box already has this state, so setChecked() emits nothing
    // and the loop ends.
    reveal->setChecked(shown);
}

void SecretField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        reveal->setText(tr("Show characters"));
    QWidget::changeEvent(event);
}

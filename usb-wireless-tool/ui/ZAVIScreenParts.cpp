#include "ZAVIScreenParts.h"

#include "SecretField.h"
#include "ZAVI9904Controller.h"
#include "ZAVIInputFormatter.h"
#include "ZAVISubview.h"
#include "ZAVIText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ZAVIScreenParts {

void showButtons(ZAVISubview *screen, bool help, bool back)
{
    screen->needHelpButtonFlg = screen->enableHelpButtonFlg = help;
    screen->needBackButtonFlg = screen->enableBackButtonFlg = back;
    screen->needNextButtonFlg = screen->enableNextButtonFlg = true;
    screen->needCancelButtonFlg = screen->enableCancelButtonFlg = true;
}

QVBoxLayout *screenLayout(QWidget *screen, QLabel *heading)
{
    auto *layout = new QVBoxLayout(screen);
    layout->addWidget(heading);
    return layout;
}

QLabel *heading(const QString &text)
{
    QLabel *title = label(text);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    title->setFont(font);
    return title;
}

QLabel *label(const QString &text)
{
    auto *out = new QLabel(text);
    out->setTextFormat(Qt::PlainText);
    out->setWordWrap(true);
    return out;
}

QLineEdit *formattedField(int maxLength, int formatterType)
{
    auto *field = new QLineEdit;
    new ZAVIInputFormatter(maxLength, formatterType, field);
    return field;
}

SecretField *formattedSecret(int maxLength, int formatterType)
{
    auto *field = new SecretField;
    new ZAVIInputFormatter(maxLength, formatterType, field->lineEdit());
    return field;
}

void fillKeyedList(QComboBox *list, const QList<const char *> &keys)
{
    list->clear();
    for (const char *key : keys)
        list->addItem(ZAVIText(key), QByteArray(key));
    list->setCurrentIndex(keys.isEmpty() ? -1 : 0);
}

QByteArray chosenKey(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QByteArray() : list->currentData().toByteArray();
}

bool keyAccepted(QWidget *screen, std::optional<int> problem)
{
    if (!problem)
        return true;
    ZAVI9904Controller(*problem, screen).runModal();
    return false;
}

}   // namespace ZAVIScreenParts

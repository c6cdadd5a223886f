#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;

// An entry for a key or password, masked unless the user ticks "Show characters". Its text is
// never logged; the platform's input methods are told it is sensitive.
class SecretField : public QWidget
{
    Q_OBJECT
public:
    explicit SecretField(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isShown() const;
    void setShown(bool shown);

    QLineEdit *lineEdit() const { return edit; }
    QCheckBox *showCheckBox() const { return reveal; }

signals:
    void textChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    QLineEdit *edit;
    QCheckBox *reveal;
};

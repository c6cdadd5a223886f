#pragma once
#include <QPushButton>
#include <QUrl>

// A flat button that looks like a link and opens its page through the help opener.
class LinkButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LinkButton(QWidget *parent = nullptr);
    LinkButton(const QString &text, const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return address; }
    void setUrl(const QUrl &url) { address = url; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLinkLook();

    QUrl address;
};

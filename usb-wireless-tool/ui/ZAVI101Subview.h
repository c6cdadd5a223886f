#pragma once
#include "ZAVISubview.h"

#include <memory>

namespace Ui {
class ZAVI101Subview;
}

// The welcome screen: what the tool does, and the program's and the texts' versions.
class ZAVI101Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI101Subview(QWidget *parent = nullptr);
    ~ZAVI101Subview() override;

    QString nextWinCode() const override;

private:
    std::unique_ptr<Ui::ZAVI101Subview> ui;
};

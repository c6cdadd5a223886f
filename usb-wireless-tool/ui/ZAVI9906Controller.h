#pragma once
#include "ZAVIDialog.h"

// Says the device's wireless option is not available, so there is nothing to set up.
class ZAVI9906Controller : public ZAVIDialog
{
    Q_OBJECT
public:
    explicit ZAVI9906Controller(QWidget *over = nullptr);

    QPushButton *mButton;
};

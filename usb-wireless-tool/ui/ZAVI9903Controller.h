#pragma once
#include "ZAVIDialog.h"

// Says the device could not be reached over its USB cable.
class ZAVI9903Controller : public ZAVIDialog
{
    Q_OBJECT
public:
    explicit ZAVI9903Controller(QWidget *over);

    QPushButton *mButton;
};

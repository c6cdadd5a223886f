#pragma once
#include "ZAVIDialog.h"

// Says why a typed key was refused: 0 its length, 1 not hexadecimal digits, 2 the length of a
// pre-shared key. Any other code leaves every text empty.
class ZAVI9904Controller : public ZAVIDialog
{
    Q_OBJECT
public:
    enum ErrorCode : int
    {
        WrongLength = 0,
        NotHexadecimal = 1,
        PreSharedKeyLength = 2,
    };

    ZAVI9904Controller(int errorCode, QWidget *over);

    QPushButton *mButton;
};

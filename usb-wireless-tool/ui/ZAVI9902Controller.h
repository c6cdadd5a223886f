#pragma once
#include "ZAVIDialog.h"

// Warns before joining a network without encryption: OK goes on (stop), Cancel stays (abort).
class ZAVI9902Controller : public ZAVIDialog
{
    Q_OBJECT
public:
    ZAVI9902Controller(const QString &ssid, QWidget *over);

    QLabel *mNameOfSSID;
    QLabel *mSSID;
    QPushButton *mOKButton;
    QPushButton *mCancelButton;
};

#pragma once
#include "ProgressSheet.h"

// The progress dialog a screen shows while its device job runs: the scan's text for the network
// list, the setting's text for the confirmation screens. It keeps the window from taking input and
// cannot be closed by the user until the job's result arrives.
class ZAVI9905Controller : public ProgressSheet
{
    Q_OBJECT
public:
    ZAVI9905Controller(const QString &windowCode, QWidget *over);

    // Places the dialog over its window and shows it; returns at once, the window stays blocked
    // until closeWindow().
    void showWindow();
    void closeWindow();
};

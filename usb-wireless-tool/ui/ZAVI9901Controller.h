#pragma once
#include "ZAVIDialog.h"

// Asks whether to leave the setting: Resume goes on where the user was, Exit ends the program.
class ZAVI9901Controller : public ZAVIDialog
{
    Q_OBJECT
public:
    explicit ZAVI9901Controller(QWidget *over);

    // runModal() answers this when the user chose Exit, abort for Resume.
    static constexpr int kExit = kModalResponseStop;

    QPushButton *mResumeButton;
    QPushButton *mExitButton;
};

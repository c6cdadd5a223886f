#pragma once
#include <QString>

// Test mode is on while the tester's marker folder exists.
class QNTestControllerClient
{
public:
    static bool isTesting();
    static QString testResourceDirectoryPath();   // empty when no configuration folder is known
    static bool isExistPreferencesDirectory();
};

#pragma once
#include <QString>

// The desktop's printer administration helper (cups-pk-helper) on the system bus: it adds a queue
// on the user's behalf once polkit has allowed it, asking the user for the password when its
// rules say so. Blocking; call on a worker thread.
class CupsPkHelper
{
public:
    enum class Outcome
    {
        Done,
        Refused,       // the helper answered with an error (polkit said no, or the server refused it)
        Unavailable,   // no helper on the system bus
    };
    struct Answer
    {
        Outcome outcome = Outcome::Unavailable;
        QString detail;   // the helper's or the bus's message
    };

    // Adds the queue, then enables it and lets it accept jobs.
    static Answer addPrinter(const QString &name, const QString &deviceURI, const QString &driver,
                             const QString &info, const QString &location);
};

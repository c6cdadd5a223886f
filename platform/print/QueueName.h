#pragma once
#include <QString>
#include <QStringList>

// A queue name made from a model name: letters, digits, "-", "_" and "." kept, every run of
// other characters one "_", at most 100 bytes; "Printer" when nothing is left. The print service
// compares names without regard to case, so a name already in `taken` gets "-2", "-3", ...
QString queueNameForModel(const QString &model, const QStringList &taken);

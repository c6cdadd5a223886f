#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The interface combination code of a model (0 to 24), which picks the connection screens the
// wizard shows. 0 means not classified (wireless LAN and the optional wireless module together).
int interfaceCombinationCode(const QVariantMap &modelDescription);

// The code of a model on the medium.
int isIFType(const QString &modelName);

// The code of a model with no interface at all; its connection screen offers wireless LAN and USB.
constexpr int kNoInterfaceCode = 24;

// One code for a list of models: kNoInterfaceCode for none, the first model's code for one, the
// common code when all agree, else 0.
int checkIF(const QStringList &modelNames);

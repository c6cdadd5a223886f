// The firmware update server's answer: the XML reader and its conversion to values, the answer's
// model and firmware lists, and the writer on what the reader produced. Also the device's
// firmware lines, which take the same bytes split into lines.
#include "QNDeviceFirmInfoGetter.h"
#include "QNInfoFirmUpdate.h"
#include "QNXMLConverter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QVariant> document = QNXMLConverter::copyDictWithData(bytes);
    QNInfoFirmUpdate answer;
    answer.setInfo(document.value_or(QVariant()));
    for (int i = 0; i < answer.expandedInfoCount(); ++i)
        answer.firmUpdateToolJumpPathInExpandedInfoAtIndex(i);
    for (int model = 0; model < answer.modelInfoCount(); ++model)
        answer.valueOfFirmInfoAtIndex(0, model, QStringLiteral("Id"));
    if (document && document->typeId() == QMetaType::QVariantMap)
        QNXMLConverter::copyXMLWithPropertyList(document->toMap(), QStringLiteral("ResponseInfo"));
    QNDeviceFirmInfoGetter::decodeFirmwareInfo(QString::fromLatin1(bytes).split(QStringLiteral("\r\n")));
    return 0;
}

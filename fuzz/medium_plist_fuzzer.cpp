// Feeds one property list, in either encoding, to the readers of the medium's files: as common
// info, CD info and model info at once.
#include "Bundle.h"
#include "InterfaceCode.h"
#include "PropertyList.h"
#include "QNInstallerInfo.h"
#include "QNODOSXCD.h"
#include "QNODOSXModel.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Paths resolve beside a bundle that is not there, so no medium file is ever read.
    static const bool bundleSet =
        (Bundle::setMainBundlePath(QStringLiteral("/nonexistent/Ondara.app")), true);
    (void)bundleSet;
    const std::optional<QVariant> value =
        PropertyList::fromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return 0;
    const QVariantMap dict = value->toMap();
    const QVariantMap description = QNODOSXCD::initWithCDInfoPlist(dict, dict);
    const QStringList models = description.value(QStringLiteral("contained models")).toStringList();
    QNODOSXCD::getIFType(models, dict);
    for (const QString &model : models)
        interfaceCombinationCode(QNODOSXModel::initWithName(model, dict));
    QNInstallerInfo info;
    info.setCDCommonInfoValue(dict);
    PropertyList::toData(dict, PropertyList::Format::Binary);
    return 0;
}

/*
 * Forwards a key to Localization::text with an empty string as second argument.
 */
#include "ZAVIText.h"

#include "Localization.h"

QString ZAVIText(const char *key)
{
    return Localization::text(key, "");
}

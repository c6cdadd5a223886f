#pragma once

// Installs the translation of this layer's own texts for the current locale, replacing the one
// installed before; false when the locale's language has no table (the English texts show).
bool installPlatformUiTranslation();

#pragma once
#include <QString>

// A disk image (ISO 9660, zip or tar) "attached" by unpacking it read-only into a folder of its own.
namespace DiskImage {

// Unpacks the image into a new subfolder of mountRoot and returns that folder; empty on failure.
// Entries that would land outside the folder (absolute paths, "..", links) are refused.
QString attach(const QString &imagePath, const QString &mountRoot);
// Removes an attached folder.
bool detach(const QString &volumePath);

}   // namespace DiskImage

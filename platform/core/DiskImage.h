#pragma once
#include <QString>

// A disk image (ISO 9660, zip or tar) "attached" by unpacking it read-only into a folder of its own.
namespace DiskImage {

// Unpacks the image into a new subfolder of mountRoot and returns that folder; empty on failure.
// Entries that would land outside the folder (absolute paths, ".."), devices, FIFOs and sockets
// are refused, links are passed over. The image may unpack to at most the "DiskImageMaxBytes"
// setting (1 GiB) in at most "DiskImageMaxEntries" entries (10,000).
QString attach(const QString &imagePath, const QString &mountRoot);
// Removes an attached folder.
bool detach(const QString &volumePath);

}   // namespace DiskImage

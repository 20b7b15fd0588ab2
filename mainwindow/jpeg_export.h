#pragma once
// The worksheet picture as a JPEG/JFIF file: libjpeg's defaults, quality 90,
// baseline, colour.

#include <QString>
#include <string>
#include <string_view>

#include "data/atomic_file.h"

class QImage;

namespace quorvane {

// The whole JPEG stream of image, with comment (when not empty) as one COM
// segment right after the JFIF header. Throws Error("JPEG error #N") with
// libjpeg's message code when the encoder gives up.
std::string EncodeJpeg(const QImage& image, std::string_view comment = {});

// Encodes image (and comment) and replaces the file at path with it atomically; the path is
// used as given, no extension is added. Throws Error: "Cannot create file
// <full path>" when the file cannot be made, otherwise the failing step's
// input/output message. On failure an existing file is left as it was.
SaveResult WriteJpegFile(const QString& path, const QImage& image, std::string_view comment = {});

}  // namespace quorvane

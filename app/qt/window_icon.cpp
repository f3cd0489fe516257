// SPDX-License-Identifier: MIT
#include "app/qt/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

namespace vq::qt {

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {VQ_WINDOW_ICON_SIZES}) {
    const QResource pixels(QStringLiteral(":/icons/vidquill-%1.argb32").arg(size));
    // Stored uncompressed, so the image can use the program's own bytes, which live as long as
    // the program does.
    if (pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != qint64{4} * size * size) {
      continue;
    }
    icon.addPixmap(
        QPixmap::fromImage(QImage(pixels.data(), size, size, QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace vq::qt

// SPDX-License-Identifier: MIT
// Build step: vq-icon-pixels PNG OUTDIR SIZE... writes OUTDIR/vidquill-SIZE.argb32 for each
// SIZE, the PNG scaled to SIZE x SIZE as premultiplied ARGB32 in this machine's byte order,
// the format a Qt raster pixmap keeps. The window program compiles these in (app/qt is only
// built natively), so that showing its icon decodes nothing at start.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: vq-icon-pixels PNG OUTDIR SIZE...\n");
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "vq-icon-pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLatin1(argv[i]).toInt(&ok);
    if (!ok || size <= 0 || size > 1024) {
      std::fprintf(stderr, "vq-icon-pixels: bad size %s\n", argv[i]);
      return 2;
    }
    const QImage image = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString path =
        QString::fromLocal8Bit(argv[2]) + QStringLiteral("/vidquill-%1.argb32").arg(size);
    QFile out(path);
    // Rows are written whole and unpadded: 4 * size bytes each.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes() ||
        !out.flush()) {
      std::fprintf(stderr, "vq-icon-pixels: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

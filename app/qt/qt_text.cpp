// SPDX-License-Identifier: MIT
#include "app/qt/qt_text.h"

#include <QByteArray>
#include <string>

#include "app/gbk_convert.h"

namespace vq::qt {

// Both directions go by way of UTF-8 and pass an explicit byte count, so a zero character inside
// the text does not end it early.
TextValue ToGbk(const QString& shown) {
  const QByteArray utf8 = shown.toUtf8();
  return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromGbk(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace vq::qt

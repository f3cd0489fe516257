// SPDX-License-Identifier: MIT
#include "app/qt/window_icon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "app/qt/main_window.h"
#include "tests/app/qt/test_application.h"

namespace vq::qt {
namespace {

// An icon theme holding a "vidquill" of another colour, made current for the test's life.
class ForeignTheme {
 public:
  ForeignTheme() : oldPaths_(QIcon::themeSearchPaths()), oldName_(QIcon::themeName()) {
    const QString root = dir_.path() + "/vq-foreign";
    QDir().mkpath(root + "/64x64/apps");
    QFile index(root + "/index.theme");
    index.open(QIODevice::WriteOnly);
    index.write(
        "[Icon Theme]\nName=vq-foreign\nDirectories=64x64/apps\n\n"
        "[64x64/apps]\nSize=64\nType=Fixed\n");
    index.close();
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    red.save(root + "/64x64/apps/vidquill.png");
    QIcon::setThemeSearchPaths({dir_.path()});
    QIcon::setThemeName("vq-foreign");
  }
  ~ForeignTheme() {
    QIcon::setThemeSearchPaths(oldPaths_);
    QIcon::setThemeName(oldName_);
  }

 private:
  QTemporaryDir dir_;
  QStringList oldPaths_;
  QString oldName_;
};

QImage Premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The window's icon is the picture in desktop/vidquill.png at every size it offers, in its own
// colours (byte order, premultiplication), even where an installed theme has a "vidquill".
TEST(WindowIconTest, IsTheProgramsOwnPictureAtEachSizeWhateverTheTheme) {
  TestApplication();
  const ForeignTheme theme;
  ASSERT_TRUE(QIcon::hasThemeIcon("vidquill")) << "the foreign theme was not set up";
  const std::unique_ptr<QWidget> window = CreateMainWindow();
  const QIcon icon = window->windowIcon();

  const QList<QSize> expectedSizes{{16, 16}, {32, 32}, {64, 64}, {128, 128}};
  EXPECT_EQ(icon.availableSizes(), expectedSizes);
  const QImage source(VQ_WINDOW_ICON_PNG);
  ASSERT_FALSE(source.isNull());
  for (const QSize& size : expectedSizes) {
    SCOPED_TRACE(size.width());
    const QImage shown = Premultiplied(icon.pixmap(size).toImage());
    ASSERT_EQ(shown.size(), size);
    EXPECT_EQ(shown,
              Premultiplied(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  }
}

}  // namespace
}  // namespace vq::qt

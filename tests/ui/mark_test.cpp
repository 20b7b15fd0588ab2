// The program's mark: one drawing shared by the icon, the start screen's logo
// and the ABOUT page, and an icon drawn as vectors, sharp at any size.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(QUORVANE_SOURCE_DIR) + QStringLiteral("/assets/");

// The text from "<!-- mark" to "<!-- /mark -->" in the file; empty when missing.
QString MarkOf(const QString& file) {
  QFile in(kSource + file);
  if (!in.open(QIODevice::ReadOnly)) return QString();
  const QString text = QString::fromUtf8(in.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("<!-- mark"));
  const qsizetype end = text.indexOf(QStringLiteral("<!-- /mark -->"));
  return start < 0 || end < start ? QString() : text.mid(start, end - start);
}

QImage Render(const QString& file, int size) {
  QSvgRenderer renderer(kSource + file);
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

}  // namespace

class MarkTest : public QObject {
  Q_OBJECT

 private slots:
  void oneMarkEverywhere() {
    const QString icon = MarkOf(QStringLiteral("pictures/icon.svg"));
    QVERIFY(!icon.isEmpty());
    QCOMPARE(MarkOf(QStringLiteral("pictures/logo.svg")), icon);
    QCOMPARE(MarkOf(QStringLiteral("help/ABOUT.svg")), icon);
  }

  // Pixel art blown up is blocky: at 256 pixels a drawing of squares matches its
  // 32-pixel rendering scaled without smoothing. A vector drawing does not, and
  // its edges stay a pixel or two wide.
  void iconIsSharpAt256() {
    const QImage big = Render(QStringLiteral("pictures/icon.svg"), 256);
    const QImage blocky = Render(QStringLiteral("pictures/icon.svg"), 32)
                              .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (qAbs(qGray(big.pixel(x, y)) - qGray(blocky.pixel(x, y))) > 48 ||
            qAbs(qAlpha(big.pixel(x, y)) - qAlpha(blocky.pixel(x, y))) > 48)
          ++differing;
    QVERIFY2(differing > 256 * 256 / 50, qPrintable(QString::number(differing)));
    // Across the tile's left edge on its middle row: from clear to opaque in two pixels.
    int partly = 0;
    for (int x = 0; x < 40; ++x) {
      const int alpha = qAlpha(big.pixel(x, 128));
      if (alpha > 16 && alpha < 240) ++partly;
    }
    QVERIFY2(partly <= 2, qPrintable(QString::number(partly)));
  }
};

QTEST_MAIN(MarkTest)
#include "mark_test.moc"

// The program's own Windows-1251 table against the platform's converter: every
// byte read as it reads it, and every UTF-16 unit written or refused as it
// writes or refuses it, so no record's text changes under the table.

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "widgets/cp1251.h"

using namespace quorvane;

class CodePageTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryByteReadsAsThePlatformReadsIt() {
    for (int b = 0; b < 256; ++b) {
      const char byte = char(b);
      QStringDecoder decoder("windows-1251");
      QVERIFY(decoder.isValid());
      const QString platform = decoder.decode(QByteArrayView(&byte, 1));
      QCOMPARE(FromCp1251(std::string_view(&byte, 1)), platform);
    }
    const std::string record = "\xC2\xF5\xEE\xE4 A, B \xB9 1\x98";
    QCOMPARE(FromCp1251(record),
             QStringDecoder("windows-1251").decode(QByteArray::fromStdString(record)));
  }

  void EveryUnitWritesOrIsRefusedAsThePlatformDoes() {
    for (int u = 0; u < 0x10000; ++u) {
      const QString text{QChar(char16_t(u))};
      // A lone surrogate is no character: the platform's converter keeps it
      // back waiting for its other half and writes nothing, with no error.
      if (QChar::isSurrogate(char32_t(u))) {
        QVERIFY(!ToCp1251(text));
        continue;
      }
      QStringEncoder encoder("windows-1251");
      const QByteArray platform = encoder.encode(text);
      const std::optional<std::string> own = ToCp1251(text);
      if (encoder.hasError()) {
        QVERIFY2(!own, qPrintable(QStringLiteral("U+%1 written").arg(u, 4, 16, QLatin1Char('0'))));
      } else {
        QVERIFY2(own, qPrintable(QStringLiteral("U+%1 refused").arg(u, 4, 16, QLatin1Char('0'))));
        QCOMPARE(QByteArray::fromStdString(*own), platform);
      }
    }
    // A surrogate pair has no byte; the rest of a text does not save it.
    QVERIFY(!ToCp1251(QStringLiteral("Триггер \U0001F600")));
    QCOMPARE(ToCp1251(QStringLiteral("Триггер RS")),
             std::optional<std::string>("\xD2\xF0\xE8\xE3\xE3\xE5\xF0 RS"));
  }
};

QTEST_GUILESS_MAIN(CodePageTest)
#include "code_page_test.moc"

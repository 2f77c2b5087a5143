// Arena text as the game reads it: Windows-1252 bytes.
#include <QtTest>

#include "text/Windows1252.h"

class Windows1252Test : public QObject {
  Q_OBJECT

 private slots:
  void windows1252_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii and line breaks") << QByteArray("{\r\nmap \"x\"\r\n}") << QByteArray("{\r\nmap \"x\"\r\n}");
    QTest::newRow("latin-1 range") << QByteArray("\xc3\xa9\xc3\xbf\xc2\xa0") << QByteArray("\xe9\xff\xa0");
    QTest::newRow("the code page's own row")
        << QByteArray("\xe2\x82\xac\xe2\x80\x9c\xc5\xb8") << QByteArray("\x80\x93\x9f");
    QTest::newRow("C1 controls have no glyph") << QByteArray("\xc2\x81") << QByteArray("?");
    QTest::newRow("outside the code page") << QByteArray("\xe6\xbc\xa2\xf0\x9f\x98\x80") << QByteArray("??");
    QTest::newRow("malformed bytes") << QByteArray(
                                            "a\xff"
                                            "b\xe2\x82")
                                     << QByteArray("a?b??");
    QTest::newRow("NUL is a character") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
  }
  void windows1252() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(toWindows1252(utf8.toStdString())), bytes);
  }
};

QTEST_APPLESS_MAIN(Windows1252Test)
#include "tst_windows1252.moc"

// The build's plain parts on their own: text encoding and the zip component.
#include <QtTest>

#include "package/FileError.h"
#include "package/Windows1252.h"
#include "package/XZip.h"
#include "support/PackageReader.h"

namespace {

// A small map in a fresh folder, and where its package goes.
struct MapAndPackage {
  // Writes the source map; folder, declared first, exists by then.
  MapAndPackage() { writeFile(QString::fromStdString(source), "BSP data"); }

  QTemporaryDir folder;
  std::string source = folder.filePath("dm1.bsp").toStdString();
  std::string package = folder.filePath("dm1.pk3").toStdString();
};

}  // namespace

class PartsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs UTF-8 input with the Windows-1252 bytes expected.
  void windows1252_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii and line breaks") << QByteArray("{\r\nmap \"x\"\r\n}") << QByteArray("{\r\nmap \"x\"\r\n}");
    // These characters keep their Latin-1 byte values.
    QTest::newRow("latin-1 range") << QByteArray("\xc3\xa9\xc3\xbf\xc2\xa0") << QByteArray("\xe9\xff\xa0");
    // The euro sign, left double quote and Y with diaeresis map to 0x80, 0x93 and 0x9F.
    QTest::newRow("the code page's own row")
        << QByteArray("\xe2\x82\xac\xe2\x80\x9c\xc5\xb8") << QByteArray("\x80\x93\x9f");
    // U+0081 is outside Windows-1252's glyphs, so it becomes "?".
    QTest::newRow("C1 controls have no glyph") << QByteArray("\xc2\x81") << QByteArray("?");
    // A three-byte and a four-byte sequence each yield a single "?".
    QTest::newRow("outside the code page") << QByteArray("\xe6\xbc\xa2\xf0\x9f\x98\x80") << QByteArray("??");
    // A lone 0xFF gives one "?", and the cut-off two-byte start of a three-byte sequence gives
    // two.
    QTest::newRow("malformed bytes") << QByteArray(
                                            "a\xff"
                                            "b\xe2\x82")
                                     << QByteArray("a?b??");
    // The explicit length keeps the NUL; without it the array would stop at "a".
    QTest::newRow("NUL is a character") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
  }
  void windows1252() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(toWindows1252(utf8.toStdString())), bytes);
  }

  void zipComponentReportsWhatItWrote() {
    const MapAndPackage files;
    const std::string& source = files.source;
    const std::string& package = files.package;

    XZip zip;
    QCOMPARE(zip.ResultText(), "nothing added yet");
    zip.AddToArchive(source, package, true, "maps/", 6);
    const QString size = QString::number(QFileInfo(QString::fromStdString(package)).size());
    // One entry is reported as "entry"; the size comes from the file just written.
    QCOMPARE(QString::fromStdString(zip.ResultText()), "dm1.pk3 holds 1 entry, " + size + " bytes");
    QCOMPARE(readPackage(QString::fromStdString(package)).value("maps/dm1.bsp"), QByteArray("BSP data"));
  }

  void failedAdditionsLeaveThePackageAsItWas() {
    const MapAndPackage files;
    const std::string& source = files.source;
    const std::string& package = files.package;
    XZip zip;
    zip.AddToArchive(source, package, true, "maps/", 1);
    const QByteArray before = fileBytes(QString::fromStdString(package));

    // Runs one addition on a fresh XZip and returns its FileError message, or an empty string when
    // nothing is thrown.
    const auto failure = [&](const std::string& from, bool replace) -> QString {
      try {
        XZip().AddToArchive(from, package, replace, "maps/", 1);
      } catch (const FileError& error) {
        return QString::fromUtf8(error.what());
      }
      return {};
    };
    const QString missing = failure(files.folder.filePath("gone.bsp").toStdString(), true);
    QVERIFY2(
        missing.startsWith("could not add \"" + files.folder.filePath("gone.bsp") + "\" as \"maps/gone.bsp\" to \""),
        qPrintable(missing));
    QVERIFY2(missing.contains("No such file or directory"), qPrintable(missing));
    const QString taken = failure(source, false);
    QVERIFY2(taken.endsWith("\": File already exists"), qPrintable(taken));
    QCOMPARE(fileBytes(QString::fromStdString(package)), before);
    // Hidden files are listed too, so a hidden leftover would also fail this.
    QCOMPARE(QDir(files.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"dm1.bsp", "dm1.pk3"}));
  }
};

// Runs the slots without constructing a QApplication.
QTEST_APPLESS_MAIN(PartsTest)
#include "tst_parts.moc"

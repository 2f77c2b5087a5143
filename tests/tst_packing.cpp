// The zip component on its own: levels, what every reader sees, and the
// read-back that stands behind "Done.".
#include <QProcess>
#include <QtTest>

#include "io/FileError.h"
#include "support/PackageReader.h"
#include "support/SampleFiles.h"
#include "zip/XZip.h"

namespace {

QByteArray randomBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator random(11);
  for (char& byte : bytes) byte = static_cast<char>(random.generate());
  return bytes;
}

// Files to pack in a fresh folder, and where their package goes.
struct Inputs {
  std::string add(const QString& name, const QByteArray& bytes) {
    writeFile(folder.filePath(name), bytes);
    return folder.filePath(name).toStdString();
  }
  QTemporaryDir folder;
  std::string package = folder.filePath("dm1.pk3").toStdString();
  QString packagePath() const { return QString::fromStdString(package); }
};

QString failureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const FileError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

// Writes an archive with Python's zip writer, which lets names repeat.
void writePackageWithPython(const QString& path, const QStringList& names, const char* method = "ZIP_STORED") {
  QString script = "import zipfile, warnings\nwarnings.simplefilter('ignore')\nz = zipfile.ZipFile(r'" + path +
                   "', 'w', zipfile." + method + ")\n";
  for (const QString& name : names) script += "z.writestr(r'" + name + "', b'old " + name + "')\n";
  script += "z.close()\n";
  QProcess python;
  python.start("python3", {"-c", script});
  QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
}

bool unzipAccepts(const QString& path) {
  QProcess unzip;
  unzip.start("unzip", {"-tq", path});
  return unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

using Damage = std::function<void(QFile&)>;

void flipByteAt(QFile& file, qint64 offset) {
  file.seek(offset);
  char byte = 0;
  file.getChar(&byte);
  file.seek(offset);
  file.putChar(static_cast<char>(byte ^ 0x55));
}

const Damage kFlipDataByte = [](QFile& file) { flipByteAt(file, 100); };  // inside the first entry's data

// The real component, with the written archive damaged before it is read back.
class DamagingZip : public XZip {
 public:
  explicit DamagingZip(Damage damage = kFlipDataByte) : damage_(std::move(damage)) {}

 protected:
  void archiveWritten(const std::string& path) override {
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::ReadWrite)) damage_(file);
  }

 private:
  Damage damage_;
};

}  // namespace

Q_DECLARE_METATYPE(Damage)

class PackingTest : public QObject {
  Q_OBJECT

 private slots:
  void everyLevelMakesAPackageEveryReaderAccepts_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("optionBits");  // general-purpose bits 1-2, as zip tools set them
    QTest::addColumn<int>("mapSize");
    QTest::newRow("CMP1") << 1 << 4 << 300000;
    QTest::newRow("CMP6") << 6 << 0 << 300000;
    QTest::newRow("CMP9") << 9 << 2 << 300000;
    // Large enough to be deflated in parts, one per core, joined into one stream.
    QTest::newRow("CMP1, map in parts") << 1 << 4 << (9 << 20);
    QTest::newRow("CMP9, map in parts") << 9 << 2 << (9 << 20);
  }
  void everyLevelMakesAPackageEveryReaderAccepts() {
    QFETCH(int, level);
    QFETCH(int, optionBits);
    QFETCH(int, mapSize);
    Inputs inputs;
    const QMap<QString, QByteArray> expected{{"maps/dm1.bsp", QByteArray::fromStdString(mapBytes(mapSize, 5))},
                                             {"gfx/noise.jpg", randomBytes(20000)},
                                             {"scripts/empty.arena", ""}};
    XZip zip;
    zip.AddToArchive(inputs.add("dm1.bsp", expected["maps/dm1.bsp"]), inputs.package, true, "maps/", level);
    zip.AddToArchive(inputs.add("noise.jpg", expected["gfx/noise.jpg"]), inputs.package, true, "gfx/", level);
    zip.AddToArchive(inputs.add("empty.arena", ""), inputs.package, true, "scripts/", level);
    zip.Finish();

    QCOMPARE(readPackage(inputs.packagePath()), expected);
    QVERIFY(unzipAccepts(inputs.packagePath()));
    const QJsonObject inspected = inspectPackage(inputs.packagePath());
    QVERIFY(inspected["first_bad_entry"].isNull());
    for (const QJsonValue& entry : inspected["entries"].toArray()) {
      const QString name = entry["name"].toString();
      QCOMPARE(entry["sha256"].toString(), sha256(expected[name]));
      if (name == "maps/dm1.bsp") {
        QCOMPARE(entry["compress_type"].toInt(), 8);
        QCOMPARE(entry["flag_bits"].toInt() & 6, optionBits);
        QCOMPARE(entry["local"]["flag_bits"].toInt() & 6, optionBits);
        QVERIFY(entry["compress_size"].toInt() < entry["size"].toInt() / 2);
      } else {
        // Deflate would make these larger: they are stored as they are.
        QCOMPARE(entry["compress_type"].toInt(), 0);
        QCOMPARE(entry["compress_size"].toInt(), entry["size"].toInt());
      }
    }
    const QString size = QString::number(QFileInfo(inputs.packagePath()).size());
    QCOMPARE(QString::fromStdString(zip.ResultText()),
             "dm1.pk3 holds 3 entries, " + size + " bytes, read back and checked");
  }

  void higherLevelsMakeSmallerPackages() {
    Inputs inputs;
    const std::string map = inputs.add("dm1.bsp", QByteArray::fromStdString(mapBytes(400000, 6)));
    QMap<int, qint64> sizes;
    for (const int level : {1, 6, 9}) {
      XZip zip;
      zip.AddToArchive(map, inputs.package, true, "maps/", level);
      zip.Finish();
      sizes[level] = QFileInfo(inputs.packagePath()).size();
    }
    QVERIFY2(sizes[9] < sizes[6] && sizes[6] < sizes[1],
             qPrintable(QString("%1 %2 %3").arg(sizes[1]).arg(sizes[6]).arg(sizes[9])));
  }

  void nothingIsWrittenBeforeFinish() {
    Inputs inputs;
    XZip zip;
    QCOMPARE(zip.ResultText(), "nothing added yet");
    zip.AddToArchive(inputs.add("dm1.bsp", "BSP data"), inputs.package, true, "maps/", 1);
    QVERIFY(!QFileInfo::exists(inputs.packagePath()));
    zip.Finish();
    QCOMPARE(readPackage(inputs.packagePath()).keys(), QStringList({"maps/dm1.bsp"}));
  }

  void failedAdditionsLeaveThePackageAsItWas() {
    Inputs inputs;
    const std::string map = inputs.add("dm1.bsp", "BSP data");
    XZip first;
    first.AddToArchive(map, inputs.package, true, "maps/", 1);
    first.Finish();
    const QByteArray before = fileBytes(inputs.packagePath());

    const QString gone = inputs.folder.filePath("gone.bsp");
    QCOMPARE(failureOf([&] { XZip().AddToArchive(gone.toStdString(), inputs.package, true, "maps/", 1); }),
             "could not read \"" + gone + "\": No such file or directory");
    QCOMPARE(failureOf([&] { XZip().AddToArchive(map, inputs.package, false, "maps/", 1); }),
             "could not add \"" + QString::fromStdString(map) + "\" as \"maps/dm1.bsp\" to \"" + inputs.packagePath() +
                 "\": File already exists");
    DamagingZip damaging;
    damaging.AddToArchive(inputs.add("e1.bsp", QByteArray::fromStdString(mapBytes(5000, 2))), inputs.package, true,
                          "maps/", 1);
    QCOMPARE(failureOf([&] { damaging.Finish(); }),
             "could not write \"" + inputs.packagePath() + "\": \"maps/e1.bsp\" read back damaged");
    QCOMPARE(fileBytes(inputs.packagePath()), before);
    QCOMPARE(QDir(inputs.folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"dm1.bsp", "dm1.pk3", "e1.bsp"}));
  }

  // Data that reads back wrong is damaged; an archive libzip cannot read says why.
  void readBackTellsDamageFromWhatCannotBeRead_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a flipped data byte") << kFlipDataByte << "\"maps/e1.bsp\" read back damaged";
    // A name length in the local header that puts the data past the archive's end.
    QTest::newRow("a broken local header") << Damage([](QFile& file) {
      file.seek(26);
      file.write("\xff\xff", 2);
    }) << "\"maps/e1.bsp\" could not be read back: Invalid argument";
    QTest::newRow("cut short") << Damage([](QFile& file) { file.resize(100); })
                               << "it could not be read back: Not a zip archive";
  }

  void readBackTellsDamageFromWhatCannotBeRead() {
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    Inputs inputs;
    DamagingZip damaging(damage);
    damaging.AddToArchive(inputs.add("e1.bsp", QByteArray::fromStdString(mapBytes(5000, 2))), inputs.package, true,
                          "maps/", 1);
    QCOMPARE(failureOf([&] { damaging.Finish(); }), "could not write \"" + inputs.packagePath() + "\": " + reason);
    QVERIFY(!QFileInfo::exists(inputs.packagePath()));
  }

  void replacingRemovesEveryTwinOfTheName() {
    Inputs inputs;
    writePackageWithPython(inputs.packagePath(), {"maps/dm1.bsp", "readme.txt", "maps/dm1.bsp", "MAPS\\DM1.BSP",
                                                  "Maps/Dm1.bsp", "maps/dm2.bsp"});
    XZip zip;
    zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
    zip.Finish();
    const QMap<QString, QByteArray> expected{
        {"readme.txt", "old readme.txt"}, {"maps/dm2.bsp", "old maps/dm2.bsp"}, {"maps/dm1.bsp", "new map"}};
    QCOMPARE(readPackage(inputs.packagePath()), expected);
    QVERIFY(unzipAccepts(inputs.packagePath()));
  }

  void packageWithMoreEntriesThanTheGameCountsIsRefused() {
    Inputs inputs;
    QProcess python;
    python.start("python3", {"-c",
                             "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w')\n"
                             "for n in range(65533): z.writestr('e/%d' % n, b'')\nz.close()",
                             inputs.packagePath()});
    QVERIFY(python.waitForFinished(120000) && python.exitCode() == 0);
    const QByteArray before = fileBytes(inputs.packagePath());
    XZip zip;
    for (const char* name : {"a.bsp", "b.jpg", "c.arena"})
      zip.AddToArchive(inputs.add(name, name), inputs.package, true, "x/", 1);
    QCOMPARE(failureOf([&] { zip.Finish(); }), "could not write \"" + inputs.packagePath() +
                                                   "\": the game cannot read packages of more than 65535 entries");
    QCOMPARE(fileBytes(inputs.packagePath()), before);
  }

  void damageAlreadyInThePackageIsNamed() {
    Inputs inputs;
    const QString text = "textures/x.tga holds a long text that deflates well, well, well, well";
    writePackageWithPython(inputs.packagePath(), {text, "readme.txt"}, "ZIP_DEFLATED");
    // Change a byte of the first entry's data, so it no longer matches its CRC.
    QByteArray bytes = fileBytes(inputs.packagePath());
    bytes[30 + text.size() + 4] = static_cast<char>(bytes[30 + text.size() + 4] ^ 0x10);
    writeFile(inputs.packagePath(), bytes);

    XZip zip;
    zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
    zip.Finish();
    QVERIFY2(
        QString::fromStdString(zip.ResultText()).endsWith(", read back and checked, " + text + " was already damaged"),
        zip.ResultText().c_str());
    // Kept as it was: the package never loses what the user put there.
    QCOMPARE(readPackage(inputs.packagePath()).keys(), QStringList({"maps/dm1.bsp", "readme.txt", text}));
  }

  void storedDamageThatCannotBeCopiedStopsTheBuild() {
    Inputs inputs;
    writePackageWithPython(inputs.packagePath(), {"textures/x.tga"});
    QByteArray bytes = fileBytes(inputs.packagePath());
    bytes.replace("old textures/x.tga", "OLD textures/x.tga");
    writeFile(inputs.packagePath(), bytes);

    XZip zip;
    zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
    QCOMPARE(failureOf([&] { zip.Finish(); }), "could not write \"" + inputs.packagePath() +
                                                   "\": its entry \"textures/x.tga\" is damaged and cannot be copied");
    QCOMPARE(fileBytes(inputs.packagePath()), bytes);
  }
};

QTEST_APPLESS_MAIN(PackingTest)
#include "tst_packing.moc"

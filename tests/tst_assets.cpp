// Finding the custom files a map needs: the rules, bad input, and
// cratewright-pack --assets end to end.
#include <QProcess>
#include <QtTest>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "assets/PackageNote.h"
#include "package/XZip.h"
#include "support/GameFiles.h"
#include "support/PackageReader.h"

namespace {

using Files = QMap<QString, QByteArray>;

// Where the game's own files of a case lie.
enum class Base { Archive, Folder, None };

}  // namespace

Q_DECLARE_METATYPE(Base)

namespace {

// An IBSP map drawing each shader on one surface, with the given entity text.
QByteArray mapUsing(const QList<QByteArray>& shaders, const QByteArray& entities = {}) {
  MapContent content;
  for (const QByteArray& shader : shaders) {
    content.surfaceShaders.append(static_cast<qint32>(content.shaders.size()));
    content.shaders.append({shader, 0});
  }
  if (!entities.isEmpty()) content.entities = entities;
  return compiledMap(content);
}

QByteArray shaderBlock(const QByteArray& name, const QByteArray& body) {
  return name + "\n{\n" + body + "\n}\n";
}

QByteArray stageMapping(const QByteArray& image) {
  return "  {\n    map " + image + "\n    rgbGen identity\n  }";
}

// A data folder with the map in maps/, and the game's files beside it.
class DataFolder {
 public:
  DataFolder(const QByteArray& map, const Files& source, const Files& base, Base kind) {
    writeTree(sourceFolder(), source);
    writeTree(sourceFolder(), {{"maps/mymap.bsp", map}});
    if (kind == Base::Folder) {
      QDir().mkpath(baseFolder());
      writeTree(baseFolder(), base);
    }
    if (kind == Base::Archive) {
      // The game's archive, found by default directly in the data folder.
      writeTree(root.filePath("unpacked"), base);
      for (auto file = base.begin(); file != base.end(); ++file) {
        const QString folder = QFileInfo(file.key()).path();
        XZip().AddToArchive(root.filePath("unpacked/" + file.key()).toStdString(), archivePath().toStdString(),
                            true, folder == "." ? "" : (folder + "/").toStdString(), 1);
      }
    }
    if (kind == Base::Folder) bases = std::vector<std::string>{baseFolder().toStdString()};
  }

  Discovery discover() const {
    return discoverAssets({.map = mapPath().toStdString(), .sourceFolder = sourceFolder().toStdString(), .bases = bases});
  }

  QString sourceFolder() const { return root.filePath("baseq3"); }
  QString baseFolder() const { return root.filePath("game"); }
  QString archivePath() const { return sourceFolder() + "/pak0.pk3"; }
  QString mapPath() const { return sourceFolder() + "/maps/mymap.bsp"; }

  QTemporaryDir root;
  std::optional<std::vector<std::string>> bases;
};

QStringList entryPaths(const Discovery& found) {
  QStringList paths;
  for (const AssetEntry& entry : found.entries) paths << QString::fromStdString(entry.archivePath);
  return paths;
}

QStringList unresolvedNames(const Discovery& found) {
  QStringList names;
  for (const UnresolvedName& name : found.unresolved) {
    names << QString::fromStdString(name.name) + (name.mayBeStock ? " (may be stock)" : "");
  }
  return names;
}

// Each expected piece matches its own line, and no line is left over.
void compareLines(const std::vector<std::string>& lines, const QStringList& expectedPieces, const char* what) {
  QStringList actual;
  for (const std::string& line : lines) actual << QString::fromStdString(line);
  QVERIFY2(actual.size() == expectedPieces.size(), qPrintable(QString(what) + ": " + actual.join(" | ")));
  for (int index = 0; index < actual.size(); ++index) {
    QVERIFY2(actual[index].contains(expectedPieces[index]),
             qPrintable(QString(what) + ": \"" + actual[index] + "\" lacks \"" + expectedPieces[index] + "\""));
  }
}

void discoveryColumns() {
  QTest::addColumn<QByteArray>("map");
  QTest::addColumn<Files>("source");
  QTest::addColumn<Files>("base");
  QTest::addColumn<Base>("baseKind");
  QTest::addColumn<QStringList>("entries");
  QTest::addColumn<QStringList>("unresolved");
  QTest::addColumn<QStringList>("warnings");
  QTest::addColumn<QStringList>("errors");
}

void checkDiscovery() {
  QFETCH(QByteArray, map);
  QFETCH(Files, source);
  QFETCH(Files, base);
  QFETCH(Base, baseKind);
  QFETCH(QStringList, entries);
  QFETCH(QStringList, unresolved);
  QFETCH(QStringList, warnings);
  QFETCH(QStringList, errors);
  const DataFolder folder(map, source, base, baseKind);
  const Discovery found = folder.discover();
  compareLines(found.errors, errors, "errors");
  compareLines(found.warnings, warnings, "warnings");
  QCOMPARE(entryPaths(found), entries);
  QCOMPARE(unresolvedNames(found), unresolved);
  for (const AssetEntry& entry : found.entries) {
    QCOMPARE(QString::fromStdString(entry.sourcePath), folder.sourceFolder() + "/" + entry.archivePath.c_str());
    QVERIFY(!entry.why.empty());
  }
}

const QByteArray kWall = shaderBlock("textures/mymap/wall", stageMapping("$lightmap") + "\n" +
                                                                stageMapping("textures/mymap/wall_d.tga"));

}  // namespace

class AssetsTest : public QObject {
  Q_OBJECT

 private slots:
  void mapFormats_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("scripts");
    MapContent ibsp;
    MapContent ibsp18;
    ibsp18.lumpEntries = 18;
    MapContent ibsp47;
    ibsp47.version = 47;
    MapContent rbsp = rbspContent();
    MapContent fbsp = rbspContent();
    fbsp.ident = "FBSP";
    const auto filled = [](MapContent content, qint32 nodraw, qint32 otherNodraw) {
      // The wall carries the other format's nodraw bit, which must not hide it.
      content.shaders = {{"textures/mymap/wall", otherNodraw}, {"textures/mymap/hidden", nodraw}, {"textures/mymap/unused", 0}};
      content.fogs = {"textures/mymap/fog"};
      content.surfaceShaders = {1, 0, 1, 0};
      return compiledMap(content);
    };
    QTest::newRow("IBSP, 17 lumps") << filled(ibsp, 0x80, 0x00200000) << "scripts";
    QTest::newRow("IBSP, 18 lumps") << filled(ibsp18, 0x80, 0x00200000) << "scripts";
    QTest::newRow("IBSP version 47") << filled(ibsp47, 0x80, 0x00200000) << "scripts";
    QTest::newRow("RBSP") << filled(rbsp, 0x00200000, 0x80) << "shaders";
    QTest::newRow("FBSP") << filled(fbsp, 0x80, 0x00200000) << "scripts";
  }
  void mapFormats() {
    QFETCH(QByteArray, map);
    QFETCH(QString, scripts);
    const QString other = scripts == "scripts" ? "shaders" : "scripts";
    Files source{{scripts + "/mymap.shader", kWall},
                 {other + "/decoy.shader", shaderBlock("textures/mymap/wall", stageMapping("textures/mymap/decoy.tga"))}};
    for (const char* image : {"wall_d", "decoy", "hidden", "unused", "fog"}) {
      source.insert(QString("textures/mymap/") + image + ".tga", image);
    }
    const DataFolder folder(map, source, {}, Base::None);
    const Discovery found = folder.discover();
    QCOMPARE(found.errors, std::vector<std::string>());
    QCOMPARE(entryPaths(found),
             QStringList({scripts + "/mymap.shader", "textures/mymap/fog.tga", "textures/mymap/wall_d.tga"}));
    // Each file says why it is packed, from the map's record down.
    const std::vector<std::string> why = whyLines(found.entries.back());
    QCOMPARE(why, std::vector<std::string>({"textures/mymap/wall_d.tga",
                                            "    mymap.bsp: shader 0 \"textures/mymap/wall\"",
                                            "    " + scripts.toStdString() +
                                                "/mymap.shader line 1: shader \"textures/mymap/wall\"",
                                            "    " + scripts.toStdString() +
                                                "/mymap.shader line 8: map textures/mymap/wall_d.tga"}));
  }

  void shaderRules_data() {
    discoveryColumns();
    const auto shaderFile = [](const QList<QByteArray>& blocks) { return blocks.join(); };
    const Files none;

    QTest::newRow("a shader defined in two source files")
        << mapUsing({"textures/mymap/glow"})
        << Files{{"scripts/a.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_a.tga"))},
                 {"scripts/b.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_b.tga"))},
                 {"textures/mymap/glow_a.tga", "a"},
                 {"textures/mymap/glow_b.tga", "b"}}
        << none << Base::None
        << QStringList{"scripts/a.shader", "scripts/b.shader", "textures/mymap/glow_a.tga",
                       "textures/mymap/glow_b.tga"}
        << QStringList() << QStringList{"scripts/a.shader line 1, scripts/b.shader line 1"} << QStringList();

    QList<QByteArray> twenty;
    Files twentyImages;
    for (int shader = 0; shader < 20; ++shader) {
      const QByteArray name = "textures/mymap/s" + QByteArray::number(shader);
      twenty << shaderBlock(name, stageMapping(name + ".tga"));
      twentyImages.insert(name + ".tga", name);
    }
    twentyImages.insert("scripts/mymap.shader", shaderFile(twenty));
    QTest::newRow("twenty shaders in a file, two used")
        << mapUsing({"textures/mymap/s3", "textures/mymap/s17"}) << twentyImages << none << Base::None
        << QStringList{"scripts/mymap.shader", "textures/mymap/s17.tga", "textures/mymap/s3.tga"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("an image reached only through a stage")
        << mapUsing({"textures/mymap/lava"})
        << Files{{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.jpg"))},
                 {"textures/mymap/flow.jpg", "flow"},
                 {"textures/mymap/lava.tga", "not used: the script defines the shader"}}
        << none << Base::None << QStringList{"scripts/mymap.shader", "textures/mymap/flow.jpg"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("a stage names .tga, the folder holds .jpg")
        << mapUsing({"textures/mymap/lava"})
        << Files{{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.tga"))},
                 {"textures/mymap/flow.jpg", "flow"}}
        << none << Base::None << QStringList{"scripts/mymap.shader", "textures/mymap/flow.jpg"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("a shaderless texture as .tga and .jpg")
        << mapUsing({"textures/mymap/floor"})
        << Files{{"textures/mymap/floor.tga", "tga"}, {"textures/mymap/floor.jpg", "jpg"}} << none << Base::None
        << QStringList{"textures/mymap/floor.tga"} << QStringList() << QStringList() << QStringList();

    QTest::newRow("a reference written as Textures\\X\\Y")
        << mapUsing({"Textures\\MyMap\\Wall"}) << Files{{"textures/mymap/WALL.Tga", "wall"}} << none << Base::None
        << QStringList{"textures/mymap/WALL.Tga"} << QStringList() << QStringList() << QStringList();

    Files sky{{"scripts/sky.shader", shaderBlock("textures/mymap/sky", "  skyParms - 512 env/sky\n  surfaceparm sky")},
              {"env/sky.tga", "not a side"}};
    for (const char* side : {"rt", "bk", "lf", "ft", "up", "dn"}) sky.insert(QString("env/sky_") + side + ".tga", side);
    QTest::newRow("skyParms - 512 env/sky")
        << mapUsing({"textures/mymap/sky"}) << sky << none << Base::None
        << QStringList{"env/sky_bk.tga", "env/sky_dn.tga", "env/sky_ft.tga", "env/sky_lf.tga",
                       "env/sky_rt.tga", "env/sky_up.tga", "scripts/sky.shader"}
        << QStringList() << QStringList() << QStringList();

    Files frames{{"scripts/anim.shader",
                  shaderBlock("textures/mymap/anim", "  {\n    animMap 5 textures/mymap/f1.tga textures/mymap/f2.tga "
                                                     "textures/mymap/f3.tga textures/mymap/f4.tga textures/mymap/f5.tga "
                                                     "textures/mymap/f6.tga textures/mymap/f7.tga textures/mymap/f8.tga "
                                                     "textures/mymap/f9.tga\n  }")}};
    QStringList eightFrames{"scripts/anim.shader"};
    for (int frame = 1; frame <= 9; ++frame) {
      const QString image = "textures/mymap/f" + QString::number(frame) + ".tga";
      frames.insert(image, image.toUtf8());
      if (frame <= 8) eightFrames << image;
    }
    QTest::newRow("animMap with nine frames")
        << mapUsing({"textures/mymap/anim"}) << frames << none << Base::None << eightFrames << QStringList()
        << QStringList{"scripts/anim.shader line 4: animMap of shader \"textures/mymap/anim\" has 9 frames; the game "
                       "loads only the first 8"}
        << QStringList();

    QTest::newRow("$lightmap and built-in images")
        << mapUsing({"textures/mymap/lit"})
        << Files{{"scripts/lit.shader",
                  shaderBlock("textures/mymap/lit", stageMapping("$lightmap") + stageMapping("$whiteimage") +
                                                        "\n  {\n    clampmap *white\n  }\n" +
                                                        stageMapping("textures/mymap/lit.tga"))},
                 {"textures/mymap/lit.tga", "lit"}}
        << none << Base::Folder << QStringList{"scripts/lit.shader", "textures/mymap/lit.tga"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("videoMap without a folder")
        << mapUsing({"textures/mymap/screen"})
        << Files{{"scripts/tv.shader", shaderBlock("textures/mymap/screen", "  {\n    videoMap intro.roq\n  }")},
                 {"video/intro.roq", "roq"}}
        << none << Base::None << QStringList{"scripts/tv.shader", "video/intro.roq"} << QStringList() << QStringList()
        << QStringList();

    const QByteArray stockMetal = shaderBlock("textures/base/metal", stageMapping("textures/base/metal_d.tga"));
    QTest::newRow("a custom file that redefines a stock shader")
        << mapUsing({"textures/mymap/wall", "textures/base/metal"})
        << Files{{"scripts/mymap.shader",
                  kWall + shaderBlock("textures/base/metal", stageMapping("textures/mymap/shiny.tga"))},
                 {"textures/mymap/wall_d.tga", "wall"},
                 {"textures/mymap/shiny.tga", "not used: the game's own metal is"}}
        << Files{{"scripts/base.shader", stockMetal}, {"textures/base/metal_d.tga", "stock"}} << Base::Archive
        << QStringList{"scripts/mymap.shader", "textures/mymap/wall_d.tga"} << QStringList()
        << QStringList{"scripts/mymap.shader line 12 redefines the game's shader \"textures/base/metal\""}
        << QStringList();

    QTest::newRow("stock shaders without an image of their name")
        << mapUsing({"textures/sfx/flame"}) << none
        << Files{{"scripts/sfx.shader", shaderBlock("textures/sfx/flame", stageMapping("textures/sfx/flame1.tga"))}}
        << Base::Archive << QStringList() << QStringList() << QStringList() << QStringList();
  }
  void shaderRules() { checkDiscovery(); }
};

QTEST_APPLESS_MAIN(AssetsTest)
#include "tst_assets.moc"

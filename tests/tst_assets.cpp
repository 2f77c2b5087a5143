// Finding the custom files a map needs: the rules, bad input, and
// cratewright-pack --assets end to end.
#include <QJsonArray>
#include <QtTest>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/PackProgram.h"
#include "support/PackageReader.h"
#include "zip/XZip.h"

namespace {

// Where the game's own files of a case lie.
enum class Base { Archive, Folder, None };

}  // namespace

Q_DECLARE_METATYPE(Base)

namespace {

// GameFiles.h and PackProgram.h in Qt's types, until this test moves to doctest.
QByteArray qtMapUsing(const QList<QByteArray>& shaders, const QByteArray& entities = {}) {
  std::vector<std::string> names;
  for (const QByteArray& shader : shaders) names.push_back(shader.toStdString());
  return QByteArray::fromStdString(mapUsing(names, entities.toStdString()));
}

QByteArray qtCompiledMap(const MapContent& content) {
  return QByteArray::fromStdString(compiledMap(content));
}

QByteArray qtMd3Model(const std::vector<ModelSurface>& surfaces) {
  return QByteArray::fromStdString(md3Model(surfaces));
}

struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run qtPack(const QStringList& arguments, const QString& workingFolder) {
  std::vector<std::string> plain;
  for (const QString& argument : arguments) plain.push_back(argument.toStdString());
  const ProgramRun run = pack(plain, workingFolder.toStdString());
  return {run.status, QString::fromStdString(run.out), QString::fromStdString(run.err)};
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
      XZip zip;
      for (auto file = base.begin(); file != base.end(); ++file) {
        const QString folder = QFileInfo(file.key()).path();
        zip.AddToArchive(root.filePath("unpacked/" + file.key()).toStdString(), archivePath().toStdString(), true,
                         folder == "." ? "" : (folder + "/").toStdString(), 1);
      }
      if (!base.isEmpty()) zip.Finish();
    }
    if (kind == Base::Folder) bases = std::vector<std::string>{baseFolder().toStdString()};
  }

  Discovery discover() const {
    return discoverAssets(
        {.map = mapPath().toStdString(), .sourceFolder = sourceFolder().toStdString(), .bases = bases, .workName = {}});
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

const QByteArray kWall =
    shaderBlock("textures/mymap/wall", stageMapping("$lightmap") + "\n" + stageMapping("textures/mymap/wall_d.tga"));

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
      content.shaders = {
          {"textures/mymap/wall", otherNodraw}, {"textures/mymap/hidden", nodraw}, {"textures/mymap/unused", 0}};
      content.fogs = {"textures/mymap/fog"};
      content.surfaceShaders = {1, 0, 1, 0};
      return qtCompiledMap(content);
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
    Files source{
        {scripts + "/mymap.shader", kWall},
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
    QCOMPARE(why, std::vector<std::string>(
                      {"textures/mymap/wall_d.tga", "    mymap.bsp: shader 0 \"textures/mymap/wall\"",
                       "    " + scripts.toStdString() + "/mymap.shader line 1: shader \"textures/mymap/wall\"",
                       "    " + scripts.toStdString() + "/mymap.shader line 8: map textures/mymap/wall_d.tga"}));
  }

  void shaderRules_data() {
    discoveryColumns();
    const auto shaderFile = [](const QList<QByteArray>& blocks) { return blocks.join(); };
    const Files none;

    QTest::newRow("a shader defined in two source files")
        << qtMapUsing({"textures/mymap/glow"})
        << Files{{"scripts/a.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_a.tga"))},
                 {"scripts/b.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_b.tga"))},
                 {"textures/mymap/glow_a.tga", "a"},
                 {"textures/mymap/glow_b.tga", "b"}}
        << none << Base::None
        << QStringList{"scripts/a.shader", "scripts/b.shader", "textures/mymap/glow_a.tga", "textures/mymap/glow_b.tga"}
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
        << qtMapUsing({"textures/mymap/s3", "textures/mymap/s17"}) << twentyImages << none << Base::None
        << QStringList{"scripts/mymap.shader", "textures/mymap/s17.tga", "textures/mymap/s3.tga"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("an image reached only through a stage")
        << qtMapUsing({"textures/mymap/lava"})
        << Files{{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.jpg"))},
                 {"textures/mymap/flow.jpg", "flow"},
                 {"textures/mymap/lava.tga", "not used: the script defines the shader"}}
        << none << Base::None << QStringList{"scripts/mymap.shader", "textures/mymap/flow.jpg"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("a stage names .tga, the folder holds .jpg")
        << qtMapUsing({"textures/mymap/lava"})
        << Files{{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.tga"))},
                 {"textures/mymap/flow.jpg", "flow"}}
        << none << Base::None << QStringList{"scripts/mymap.shader", "textures/mymap/flow.jpg"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("a shaderless texture as .tga and .jpg")
        << qtMapUsing({"textures/mymap/floor"})
        << Files{{"textures/mymap/floor.tga", "tga"}, {"textures/mymap/floor.jpg", "jpg"}} << none << Base::None
        << QStringList{"textures/mymap/floor.tga"} << QStringList() << QStringList() << QStringList();

    QTest::newRow("a reference written as Textures\\X\\Y")
        << qtMapUsing({"Textures\\MyMap\\Wall"}) << Files{{"textures/mymap/WALL.Tga", "wall"}} << none << Base::None
        << QStringList{"textures/mymap/WALL.Tga"} << QStringList() << QStringList() << QStringList();

    Files sky{{"scripts/sky.shader", shaderBlock("textures/mymap/sky", "  skyParms - 512 env/sky\n  surfaceparm sky")},
              {"env/sky.tga", "not a side"}};
    for (const char* side : {"rt", "bk", "lf", "ft", "up", "dn"}) sky.insert(QString("env/sky_") + side + ".tga", side);
    QTest::newRow("skyParms - 512 env/sky")
        << qtMapUsing({"textures/mymap/sky"}) << sky << none << Base::None
        << QStringList{"env/sky_bk.tga", "env/sky_dn.tga", "env/sky_ft.tga",    "env/sky_lf.tga",
                       "env/sky_rt.tga", "env/sky_up.tga", "scripts/sky.shader"}
        << QStringList() << QStringList() << QStringList();

    Files frames{
        {"scripts/anim.shader", shaderBlock("textures/mymap/anim",
                                            "  {\n    animMap 5 textures/mymap/f1.tga textures/mymap/f2.tga "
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
        << qtMapUsing({"textures/mymap/anim"}) << frames << none << Base::None << eightFrames << QStringList()
        << QStringList{"scripts/anim.shader line 4: animMap of shader \"textures/mymap/anim\" has 9 frames; the game "
                       "loads only the first 8"}
        << QStringList();

    QTest::newRow("$lightmap and built-in images")
        << qtMapUsing({"textures/mymap/lit"})
        << Files{{"scripts/lit.shader",
                  shaderBlock("textures/mymap/lit", stageMapping("$lightmap") + stageMapping("$whiteimage") +
                                                        "\n  {\n    clampmap *white\n  }\n" +
                                                        stageMapping("textures/mymap/lit.tga"))},
                 {"textures/mymap/lit.tga", "lit"}}
        << none << Base::Folder << QStringList{"scripts/lit.shader", "textures/mymap/lit.tga"} << QStringList()
        << QStringList() << QStringList();

    QTest::newRow("videoMap without a folder")
        << qtMapUsing({"textures/mymap/screen"})
        << Files{{"scripts/tv.shader", shaderBlock("textures/mymap/screen", "  {\n    videoMap intro.roq\n  }")},
                 {"video/intro.roq", "roq"}}
        << none << Base::None << QStringList{"scripts/tv.shader", "video/intro.roq"} << QStringList() << QStringList()
        << QStringList();

    const QByteArray stockMetal = shaderBlock("textures/base/metal", stageMapping("textures/base/metal_d.tga"));
    QTest::newRow("a custom file that redefines a stock shader")
        << qtMapUsing({"textures/mymap/wall", "textures/base/metal"})
        << Files{{"scripts/mymap.shader",
                  kWall + shaderBlock("textures/base/metal", stageMapping("textures/mymap/shiny.tga"))},
                 {"textures/mymap/wall_d.tga", "wall"},
                 {"textures/mymap/shiny.tga", "not used: the game's own metal is"}}
        << Files{{"scripts/base.shader", stockMetal}, {"textures/base/metal_d.tga", "stock"}} << Base::Archive
        << QStringList{"scripts/mymap.shader", "textures/mymap/wall_d.tga"} << QStringList()
        << QStringList{"scripts/mymap.shader line 12 redefines the game's shader \"textures/base/metal\""}
        << QStringList();

    const QByteArray stockFlame = shaderBlock("textures/sfx/flame", stageMapping("textures/sfx/flame1.tga"));
    QTest::newRow("stock shaders without an image of their name")
        << qtMapUsing({"textures/sfx/flame"}) << none
        << Files{{"scripts/sfx.shader", stockFlame}, {"textures/sfx/flame1.tga", "stock"}} << Base::Archive
        << QStringList() << QStringList() << QStringList() << QStringList();
    // Maps made with textures loose in the data folder.
    const Files flameSky{
        {"scripts/sfx.shader", stockFlame + shaderBlock("textures/skies/night", "  skyParms env/night 512 -")}};
    Files looseImages{{"textures/sfx/flame1.tga", "loose"}};
    for (const char* side : {"rt", "bk", "lf", "ft", "up"})
      looseImages.insert(QString("env/night_") + side + ".jpg", side);
    QTest::newRow("a stock shader whose images only the data folder holds")
        << qtMapUsing({"textures/sfx/flame", "textures/skies/night"}) << looseImages << flameSky << Base::Archive
        << QStringList{"env/night_bk.jpg", "env/night_ft.jpg", "env/night_lf.jpg",
                       "env/night_rt.jpg", "env/night_up.jpg", "textures/sfx/flame1.tga"}
        << QStringList{"env/night_dn"} << QStringList() << QStringList();
  }
  void shaderRules() { checkDiscovery(); }

  void entityRules_data() {
    discoveryColumns();
    const QByteArray entities =
        "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/mymap/intro music/mymap/loop.ogg\"\n"
        "\"remapshader1\" \"textures/mymap/old;textures/mymap/new\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"*falling1.wav\"\n}\n"
        "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n"
        "{\n\"classname\" \"func_door\"\n\"model\" \"*1\"\n\"model2\" \"models/mapobjects/stock.md3\"\n}\n"
        "{\n\"classname\" \"target_remap\"\n\"targetShaderNewName\" \"textures/mymap/alt\"\n}\n";
    QTest::newRow("sounds, music, models, remaps and bot navigation")
        << qtMapUsing({}, entities)
        << Files{{"music/mymap/intro.wav", "intro"},
                 {"music/mymap/loop.ogg", "loop"},
                 {"sound/mymap/hum.wav", "hum"},
                 {"textures/mymap/new.tga", "new"},
                 {"textures/mymap/old.tga", "not used: remapped away"},
                 {"textures/mymap/alt.jpg", "alt"},
                 {"models/mymap/lamp.md3", qtMd3Model({{"bulb", {"models/mymap/bulb.tga"}}, {"skinned", {""}}})},
                 {"models/mymap/bulb.tga", "bulb"},
                 {"maps/mymap.aas", "bots"}}
        << Files{{"models/mapobjects/stock.md3", "stock"}, {"sound/player/falling1.wav", "stock"}} << Base::Archive
        << QStringList{"maps/mymap.aas",         "models/mymap/bulb.tga", "models/mymap/lamp.md3",
                       "music/mymap/intro.wav",  "music/mymap/loop.ogg",  "sound/mymap/hum.wav",
                       "textures/mymap/alt.jpg", "textures/mymap/new.tga"}
        << QStringList() << QStringList() << QStringList();

    // Real maps write paths with a leading separator; the game drops it.
    QTest::newRow("paths with a leading separator")
        << qtMapUsing({"textures/mymap/glass"},
                      "{\n\"classname\" \"worldspawn\"\n}\n"
                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"/sound/world/wind1.wav\"\n}\n"
                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"\\sound\\mymap\\hum.wav\"\n}\n"
                      "{\n\"classname\" \"misc_model\"\n\"model\" \"//models/mymap/gone.md3\"\n}\n")
        << Files{{"scripts/glass.shader",
                  shaderBlock("textures/mymap/glass", stageMapping("/textures/mymap/glass_d.tga"))},
                 {"textures/mymap/glass_d.tga", "glass"},
                 {"sound/mymap/hum.wav", "hum"}}
        << Files{{"sound/world/wind1.wav", "stock"}} << Base::Archive
        << QStringList{"scripts/glass.shader", "sound/mymap/hum.wav", "textures/mymap/glass_d.tga"}
        << QStringList{"models/mymap/gone.md3"} << QStringList() << QStringList();

    std::string broken = md3Model({{"bulb", {"models/mymap/bulb.tga"}}});
    setInt32(broken, 108 + 92, 1 << 20);  // the surface's shaders lie far past the end
    QTest::newRow("a model that lies about its offsets")
        << qtMapUsing({}, "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n")
        << Files{{"models/mymap/lamp.md3", QByteArray::fromStdString(broken)}} << Files() << Base::None
        << QStringList{"models/mymap/lamp.md3"} << QStringList() << QStringList()
        << QStringList{
               "models/mymap/lamp.md3\": surface 0's shaders (68 bytes at offset 1048684) lies outside the "
               "file of 284 bytes"};

    const QByteArray longName = "textures/mymap/" + QByteArray(49, 'x');
    QTest::newRow("a name of 64 characters")
        << qtMapUsing({"textures/mymap/long"})
        << Files{{"scripts/long.shader", shaderBlock("textures/mymap/long", stageMapping(longName))}} << Files()
        << Base::None << QStringList{"scripts/long.shader"} << QStringList() << QStringList()
        << QStringList{"\"" + longName + "\" has 64 characters or more"};
  }
  void entityRules() { checkDiscovery(); }

  void conflicts_data() {
    discoveryColumns();
    QTest::newRow("a source file of a base file's name")
        << qtMapUsing({"textures/base/floor"}) << Files{{"textures/base/floor.tga", "edited"}}
        << Files{{"textures/base/floor.tga", "stock"}} << Base::Archive << QStringList() << QStringList()
        << QStringList() << QStringList{"textures/base/floor.tga would replace the game's own file of that name ("};

    QTest::newRow("a source image hiding a stock one of another extension")
        << qtMapUsing({"textures/base/grate"}) << Files{{"textures/base/grate.tga", "edited"}}
        << Files{{"textures/base/grate.jpg", "stock"}} << Base::Folder << QStringList() << QStringList()
        << QStringList()
        << QStringList{"textures/base/grate.tga would replace the game's own textures/base/grate.jpg ("};

    QTest::newRow("a custom script of a stock script's name")
        << qtMapUsing({"textures/mymap/wall"})
        << Files{{"scripts/common.shader", kWall}, {"textures/mymap/wall_d.tga", "wall"}}
        << Files{{"scripts/common.shader", shaderBlock("textures/common/clip", "  surfaceparm nodraw")}}
        << Base::Archive << QStringList{"textures/mymap/wall_d.tga"} << QStringList() << QStringList()
        << QStringList{"scripts/common.shader would replace the game's own file of that name ("};

    QTest::newRow("two source files differing only in case")
        << qtMapUsing({"textures/mymap/rock"})
        << Files{{"textures/mymap/Rock.tga", "1"}, {"textures/mymap/rock.tga", "2"}} << Files() << Base::None
        << QStringList() << QStringList() << QStringList()
        << QStringList{"differ only in case; the game would load either (mymap.bsp: shader 0 \"textures/mymap/rock\")"};

    QTest::newRow("an earlier package of this map is no base")
        << qtMapUsing({"textures/mymap/wall"})
        << Files{{"scripts/mymap.shader", kWall}, {"textures/mymap/wall_d.tga", "wall"}}
        << Files{{"maps/mymap.bsp", "old"}, {"textures/mymap/wall_d.tga", "old"}} << Base::Archive
        << QStringList{"scripts/mymap.shader", "textures/mymap/wall_d.tga"} << QStringList()
        << QStringList{"pak0.pk3 holds maps/mymap.bsp: its files are this map's, not the game's own"} << QStringList();
  }
  void conflicts() { checkDiscovery(); }

  void unresolved_data() {
    discoveryColumns();
    const QByteArray map = qtMapUsing({"textures/mymap/gone", "textures/base/stone"},
                                      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/gone\"\n}\n");
    QTest::newRow("with a base, what neither holds is missing")
        << map << Files() << Files{{"textures/base/stone.jpg", "stock"}} << Base::Archive << QStringList()
        << QStringList{"sound/mymap/gone.wav", "textures/mymap/gone"} << QStringList() << QStringList();
    QTest::newRow("without a base, it may be stock")
        << map << Files() << Files() << Base::None << QStringList()
        << QStringList{"sound/mymap/gone.wav (may be stock)", "textures/base/stone (may be stock)",
                       "textures/mymap/gone (may be stock)"}
        << QStringList() << QStringList();
  }
  void unresolved() { checkDiscovery(); }

  void nothingPrivateOrUnloadableIsPacked_data() {
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<Files>("source");
    QTest::addColumn<Files>("outside");                 // files beside the data folder
    QTest::addColumn<QMap<QString, QString>>("links");  // in the data folder, to a path from the root
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("skipped");
    const auto modelEntity = [](const QByteArray& model) {
      return "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"misc_model\"\n\"model\" \"" + model + "\"\n}\n";
    };
    const QString outLink = ": it is reached through a symbolic link that leads out of the data folder";
    const QString hidden = ": it is hidden (a part of its name starts with \".\")";
    QTest::newRow("a file linked out of the folder")
        << modelEntity("models/mymap/lamp.md3") << Files() << Files{{"private/id_rsa", "key"}}
        << QMap<QString, QString>{{"models/mymap/lamp.md3", "private/id_rsa"}} << QStringList()
        << QStringList{"Left out: models/mymap/lamp.md3" + outLink};
    QTest::newRow("a folder linked out of the folder")
        << modelEntity("models/key") << Files() << Files{{"private/key", "key"}}
        << QMap<QString, QString>{{"models", "private"}} << QStringList()
        << QStringList{"Left out: models/key" + outLink};
    QTest::newRow("a link that stays inside")
        << modelEntity("models/mymap/alias.md3") << Files{{"models/mymap/lamp.md3", qtMd3Model({})}} << Files()
        << QMap<QString, QString>{{"models/mymap/alias.md3", "baseq3/models/mymap/lamp.md3"}}
        << QStringList{"models/mymap/alias.md3"} << QStringList();
    QTest::newRow("a hidden file named by an entity key")
        << modelEntity(".ssh/id_rsa") << Files{{".ssh/id_rsa", "key"}} << Files() << QMap<QString, QString>()
        << QStringList() << QStringList{"Left out: .ssh/id_rsa" + hidden};
    QTest::newRow("a hidden file in a game folder")
        << modelEntity("models/.env") << Files{{"models/.env", "secret"}} << Files() << QMap<QString, QString>()
        << QStringList() << QStringList{"Left out: models/.env" + hidden};
    QTest::newRow("a backslash name")
        << modelEntity("a\\..\\..\\evil.md3") << Files{{"a\\..\\..\\evil.md3", "evil"}} << Files()
        << QMap<QString, QString>() << QStringList()
        << QStringList{
               "Left out: a\\..\\..\\evil.md3: its name holds \"\\\", which the game reads as a folder separator"};
    QTest::newRow("a name past ASCII")
        << modelEntity("models/caf\xc3\xa9.md3") << Files{{QString::fromUtf8("models/caf\u00e9.md3"), "cafe"}}
        << Files() << QMap<QString, QString>() << QStringList()
        << QStringList{
               "Left out: models/caf\\xC3\\xA9.md3: its name is not printable ASCII, which the game cannot "
               "load by name"};
  }
  void nothingPrivateOrUnloadableIsPacked() {
    QFETCH(QByteArray, entities);
    QFETCH(Files, source);
    QFETCH(Files, outside);
    using Links = QMap<QString, QString>;
    QFETCH(Links, links);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, skipped);
    const DataFolder folder(qtMapUsing({}, entities), source, {}, Base::None);
    writeTree(folder.root.path(), outside);
    for (auto link = links.begin(); link != links.end(); ++link) {
      const QString at = folder.sourceFolder() + "/" + link.key();
      QDir().mkpath(QFileInfo(at).path());
      QVERIFY(QFile::link(folder.root.filePath(link.value()), at));
    }
    const Discovery found = folder.discover();
    QCOMPARE(found.errors, std::vector<std::string>());
    QCOMPARE(entryPaths(found), entries);
    QStringList skippedLines;
    for (const SkippedFile& file : found.skipped) {
      skippedLines << QString::fromStdString(skippedLine(file));
      QCOMPARE(file.why.size(), std::size_t{1});  // the entity that named it
    }
    QCOMPARE(skippedLines, skipped);
    QCOMPARE(unresolvedNames(found), QStringList());
  }

  void hugeInputsCostWhatTheyHold() {
    // One entity value of 100,000 words, and another of a megabyte: the game
    // plays two music tracks, and reason lines quote values briefly.
    QByteArray music;
    for (int word = 0; word < 100000; ++word) music += "music/mymap/t" + QByteArray::number(word) + " ";
    const QByteArray entities = "{\n\"classname\" \"worldspawn\"\n\"music\" \"" + music + "\"\n}\n" +
                                "{\n\"classname\" \"" + QByteArray(1 << 20, 'c') + "\"\n\"noise\" \"sound/a\"\n}\n";
    // A base script that expands to far more than any real one is not read.
    const QByteArray hugeScript =
        shaderBlock("textures/base/x", stageMapping("textures/base/x.tga")) + QByteArray(17 << 20, ' ');
    const DataFolder folder(qtMapUsing({}, entities), {}, {{"scripts/huge.shader", hugeScript}}, Base::Archive);
    const Discovery found = folder.discover();
    QCOMPARE(found.errors, std::vector<std::string>());
    QCOMPARE(unresolvedNames(found), QStringList({"music/mymap/t0.wav", "music/mymap/t1.wav", "sound/a.wav"}));
    for (const UnresolvedName& name : found.unresolved) {
      QVERIFY2(unresolvedLine(name).size() < 200, unresolvedLine(name).c_str());
    }
    QCOMPARE(found.warnings, std::vector<std::string>({(folder.archivePath() + "/scripts/huge.shader is " +
                                                        QString::number(hugeScript.size()) +
                                                        " bytes, far more than any shader script, so it is not read")
                                                           .toStdString()}));
  }

  void runningOutOfMemorySaysWhereAndHowMuch() {
#ifdef CRATEWRIGHT_SANITIZE
    QSKIP("AddressSanitizer reserves terabytes of address space for its shadow: no address-space limit fits it");
#endif
    // A map whose entity lump claims a gigabyte, read with half of that to spare.
    constexpr qint64 kLump = qint64(1) << 30;
    std::string header = "IBSP";
    appendInt32(header, 46);
    for (int lump = 0; lump < 17; ++lump) {
      appendInt32(header, 144);
      appendInt32(header, lump == 0 ? static_cast<qint32>(kLump) : 0);
    }
    const DataFolder folder(QByteArray::fromStdString(header), {}, {}, Base::None);
    QFile map(folder.mapPath());
    QVERIFY(map.resize(144 + kLump));  // sparse: costs no disk
    writeFile(folder.root.filePath("shot.jpg"), QByteArray::fromStdString(kJpegStart + "shot"));
    QProcess process;
    process.start("sh",
                  {"-c", "ulimit -v 524288 && exec \"$0\" \"$@\"", PACK_PROGRAM, "-C", folder.root.filePath("app"),
                   "--assets", "--dry-run", folder.mapPath(), folder.root.filePath("shot.jpg")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             "Error: could not read \"" + folder.mapPath() +
                 "\": not enough memory to hold 1073741824 bytes\n"
                 "Build failed: the map's custom files cannot be packed as they are.\n");
  }

  void unresolvedLinesNameTheirReason() {
    const UnresolvedName name{"textures/mymap/gone", false, {{"mymap.bsp", 0, "shader 3 \"textures/mymap/gone\""}}};
    QCOMPARE(unresolvedLine(name), "Missing: textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
    QCOMPARE(unresolvedLine({name.name, true, name.why}),
             "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
  }

  void badMaps_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("reason");
    MapContent content;
    content.shaders = {{"textures/mymap/wall", 0}};
    content.surfaceShaders = {0, 0};
    const QByteArray good = qtCompiledMap(content);
    const auto changed = [&](std::size_t offset, qint32 value) {
      std::string bytes = good.toStdString();
      setInt32(bytes, offset, value);
      return QByteArray::fromStdString(bytes);
    };
    const QString map = "could not read the map";
    QTest::newRow("empty") << QByteArray() << map << "not a compiled map: 0 bytes are too few for a map header";
    QTest::newRow("another kind of file") << QByteArray("PK\x03\x04", 4) + QByteArray(300, '\0') << map
                                          << "not a compiled map: it starts with \"PK??\", not IBSP, RBSP or FBSP";
    QTest::newRow("unknown version") << changed(4, 45) << map << "IBSP version 45 is not one the game reads";
    QTest::newRow("header cut short") << good.left(100) << map
                                      << "truncated: the IBSP header needs 144 bytes, the file has 100";
    QTest::newRow("cut in half") << good.left(good.size() / 2) << map
                                 << QString(
                                        "lump 0 (entities) (%1 bytes at offset %2) lies outside the file of %3 bytes; "
                                        "the map may be truncated")
                                        .arg(content.entities.size() + 1)
                                        .arg(good.size() - qsizetype(content.entities.size()) - 1)
                                        .arg(good.size() / 2);
    QTest::newRow("lump past the end") << changed(lumpEntryAt(13), 1 << 24) << map
                                       << QString(
                                              "lump 13 (surfaces) (208 bytes at offset 16777216) lies outside the "
                                              "file of %1 bytes; the map may be truncated")
                                              .arg(good.size());
    QTest::newRow("negative lump length")
        << changed(lumpEntryAt(1) + 4, -72) << map << "lump 1 (shaders) (-72 bytes at offset";
    QTest::newRow("shaders not whole records") << changed(lumpEntryAt(1) + 4, 71) << map
                                               << "lump 1 (shaders) holds 71 bytes, not a whole number of 72-byte "
                                                  "records";
    MapContent rbspWithIbspSurfaces = rbspContent();
    rbspWithIbspSurfaces.surfaceSize = 104;
    rbspWithIbspSurfaces.shaders = content.shaders;
    rbspWithIbspSurfaces.surfaceShaders = {0, 0, 0};
    QTest::newRow("RBSP with IBSP-sized surfaces")
        << qtCompiledMap(rbspWithIbspSurfaces) << map
        << "lump 13 (surfaces) holds 312 bytes, not a whole number of 148-byte records";
    MapContent longName = content;
    longName.shaders = {{std::string(64, 'a'), 0}};
    QTest::newRow("a shader name of 64 characters")
        << qtCompiledMap(longName) << map
        << "record 0 of lump 1 (shaders) has a name of 64 characters or more (no NUL within its 64 bytes)";
    MapContent badIndex = content;
    badIndex.surfaceShaders = {0, 1};
    QTest::newRow("a surface naming no shader")
        << qtCompiledMap(badIndex) << map << "surface 1 uses shader 1 of a map with 1 shader";
    MapContent openEntity = content;
    openEntity.entities = "{\n\"classname\" \"worldspawn\"\n";
    QTest::newRow("an entity never closed") << qtCompiledMap(openEntity) << "could not read the entities of the map"
                                            << "line 1: the entity opened here is never closed";
  }
  void badMaps() {
    QFETCH(QByteArray, map);
    QFETCH(QString, action);
    QFETCH(QString, reason);
    const DataFolder folder(map, {{"textures/mymap/wall.tga", "wall"}}, {}, Base::None);
    const Discovery found = folder.discover();
    QCOMPARE(found.errors.size(), std::size_t{1});
    const QString expectedStart = action + " \"" + folder.mapPath() + "\": " + reason;
    QVERIFY2(QString::fromStdString(found.errors.front()).startsWith(expectedStart), found.errors.front().c_str());
  }

  void badScripts_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");  // empty: the script reads fine
    QTest::newRow("a block never closed") << QByteArray("textures/mymap/x\n{\n  {\n    map a.tga\n  }\n")
                                          << "line 2: '{' in shader \"textures/mymap/x\" is never closed";
    QTest::newRow("a stage never closed") << QByteArray("textures/mymap/x\n{\n  {\n    map a.tga\n")
                                          << "line 3: '{' in shader \"textures/mymap/x\" is never closed";
    QTest::newRow("a stray closing brace")
        << QByteArray("textures/mymap/x\n{\n}\n}\n") << "line 4: '}' without an opening '{'";
    QTest::newRow("a shader without a body") << QByteArray("textures/mymap/x\ntextures/mymap/y\n{\n}\n")
                                             << "line 1: shader \"textures/mymap/x\" is not followed by '{'";
    QTest::newRow("a body without a name") << QByteArray("{\n}\n") << "line 1: '{' without a shader name before it";
    QTest::newRow("a comment never closed")
        << QByteArray("textures/mymap/x\n{\n/* a note\n}\n") << "line 3: a comment is never closed";
    QTest::newRow("a quote never closed")
        << QByteArray("textures/mymap/x\n{\n  qer_editorimage \"a.tga\n}\n") << "line 3: a quoted text is never closed";
    QTest::newRow("braces in comments and quotes")
        << QByteArray(
               "// {\ntextures/mymap/x /* } */\n{\n  qer_editorimage \"{\"\n  {\n    map \"wall.tga\" // }\n"
               "  }\n}\n")
        << QString();
  }
  void packCommandPacksExactlyTheCustomFilesItUses() {
    const QByteArray entities =
        "{\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
        "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n";
    const Files source{{"scripts/mymap.shader",
                        kWall + shaderBlock("textures/mymap/sky", "  skyParms env/mymap 512 -\n  surfaceparm sky")},
                       {"scripts/unused.shader", shaderBlock("textures/other/x", stageMapping("textures/other/x.tga"))},
                       {"textures/mymap/wall_d.tga", "wall"},
                       {"textures/mymap/Floor.jpg", "floor"},
                       {"textures/other/x.tga", "not used"},
                       {"env/mymap_rt.jpg", "rt"},
                       {"env/mymap_bk.jpg", "bk"},
                       {"env/mymap_lf.jpg", "lf"},
                       {"env/mymap_ft.jpg", "ft"},
                       {"env/mymap_up.jpg", "up"},
                       {"env/mymap_dn.jpg", "dn"},
                       {"sound/mymap/hum.wav", "hum"},
                       {"models/mymap/lamp.md3", qtMd3Model({{"bulb", {"models/mymap/bulb"}}})},
                       {"models/mymap/bulb.tga", "bulb"}};
    const Files stock{
        {"textures/base/concrete.jpg", "stock"},
        {"textures/base/f1.tga", "stock"},
        {"scripts/base.shader", shaderBlock("textures/base/flame", stageMapping("textures/base/f1.tga"))}};
    const QByteArray map = qtMapUsing({"textures/mymap/wall", "textures/mymap/floor", "textures/mymap/sky",
                                       "textures/base/flame", "textures/mymap/gone", "textures/base/concrete"},
                                      entities);
    const DataFolder folder(map, source, stock, Base::Archive);
    writeFile(folder.root.filePath("shot.jpg"), QByteArray::fromStdString(kJpegStart + "shot"));
    const QString app = folder.root.filePath("app");
    const QStringList operands{folder.mapPath(), folder.root.filePath("shot.jpg")};

    const Run built = qtPack(QStringList{"-C", app, "--assets", "--why"} + operands, folder.root.path());
    QVERIFY2(built.status == 0, qPrintable(built.err));
    const QStringList customFiles{"env/mymap_bk.jpg",      "env/mymap_dn.jpg",         "env/mymap_ft.jpg",
                                  "env/mymap_lf.jpg",      "env/mymap_rt.jpg",         "env/mymap_up.jpg",
                                  "models/mymap/bulb.tga", "models/mymap/lamp.md3",    "scripts/mymap.shader",
                                  "sound/mymap/hum.wav",   "textures/mymap/Floor.jpg", "textures/mymap/wall_d.tga"};
    const QJsonObject inspected = inspectPackage(app + "/PK3/mymap.pk3");
    QVERIFY(inspected["first_bad_entry"].isNull());
    QMap<QString, QString> packed;
    for (const QJsonValue& entry : inspected["entries"].toArray()) {
      packed.insert(entry["name"].toString(), entry["sha256"].toString());
    }
    QStringList expectedNames =
        customFiles + QStringList{"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"};
    expectedNames.sort();
    QCOMPARE(packed.keys(), expectedNames);
    for (const QString& name : customFiles) QCOMPARE(packed[name], sha256(source[name]));

    const QStringList lines = built.out.split('\n');
    for (const QString& name : customFiles) QVERIFY2(lines.contains("Packing /" + name), qPrintable(name));
    QVERIFY(lines.contains("Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")"));
    const qsizetype lamp = lines.indexOf("models/mymap/bulb.tga");
    QVERIFY2(lamp >= 0, qPrintable(built.out));
    QCOMPARE(
        lines.mid(lamp + 1, 2),
        QStringList({"    mymap.bsp: entity 2 (misc_model), entity text line 10: \"model\" \"models/mymap/lamp.md3\"",
                     "    models/mymap/lamp.md3: surface \"bulb\" shader \"models/mymap/bulb\""}));

    // The dry run shows the same and writes nothing; --strict refuses a missing file.
    const QString elsewhere = folder.root.filePath("elsewhere");
    const Run dry = qtPack(QStringList{"-C", elsewhere, "--assets", "--dry-run"} + operands, folder.root.path());
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains("Would pack textures/mymap/wall_d.tga (4 bytes) into "), qPrintable(dry.out));
    QVERIFY(dry.out.contains("Missing: textures/mymap/gone"));
    const Run strict = qtPack(QStringList{"-C", elsewhere, "--assets", "--strict"} + operands, folder.root.path());
    QCOMPARE(strict.status, 1);
    QCOMPARE(strict.err,
             "Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")\n"
             "Build failed: 1 file the map uses is missing (--strict).\n");
    QVERIFY(!QFileInfo::exists(elsewhere));
  }

  void packCommandTellsWhatItLeavesOut() {
    const QByteArray entities =
        "{\n\"classname\" \"worldspawn\"\n}\n"
        "{\n\"classname\" \"misc_model\"\n\"model\" \".ssh/id_rsa\"\n}\n";
    const DataFolder folder(qtMapUsing({}, entities), {{".ssh/id_rsa", "key"}}, {}, Base::None);
    writeFile(folder.root.filePath("shot.jpg"), QByteArray::fromStdString(kJpegStart + "shot"));
    const QString app = folder.root.filePath("app");
    const QStringList operands{folder.mapPath(), folder.root.filePath("shot.jpg")};
    const QString line = "Left out: .ssh/id_rsa: it is hidden (a part of its name starts with \".\")";

    const Run built = qtPack(QStringList{"-C", app, "--assets"} + operands, folder.root.path());
    QCOMPARE(built.status, 0);
    QVERIFY2(built.out.split('\n').contains(line), qPrintable(built.out));
    QCOMPARE(readPackage(app + "/PK3/mymap.pk3").keys(),
             QStringList({"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"}));

    const QString elsewhere = folder.root.filePath("elsewhere");
    const Run strict =
        qtPack(QStringList{"-C", elsewhere, "--assets", "--strict", "--why"} + operands, folder.root.path());
    QCOMPARE(strict.status, 1);
    QCOMPARE(strict.err, line +
                             "\n    mymap.bsp: entity 1 (misc_model), entity text line 6: \"model\" \".ssh/id_rsa\"\n"
                             "Build failed: 1 file the map uses is left out (--strict).\n");
    QVERIFY(!QFileInfo::exists(elsewhere));
  }

  // With no base nothing shows a file found nowhere to be the game's own:
  // --strict fails on it and says to give --base; without --strict it is listed.
  void strictWithoutBaseFailsOnFilesFoundNowhere() {
    const DataFolder folder(qtMapUsing({"textures/mymap/gone"}), {}, {}, Base::None);
    writeFile(folder.root.filePath("shot.jpg"), QByteArray::fromStdString(kJpegStart + "shot"));
    const QString app = folder.root.filePath("app");
    const QStringList operands{folder.mapPath(), folder.root.filePath("shot.jpg")};
    const QString line = "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 0 \"textures/mymap/gone\")";

    const Run strict = qtPack(QStringList{"-C", app, "--assets", "--strict"} + operands, folder.root.path());
    QCOMPARE(strict.status, 1);
    QCOMPARE(strict.err, line +
                             "\nBuild failed: 1 file the map uses is found nowhere (--strict); give the game's files "
                             "with --base PATH to tell its own from the missing.\n");
    QVERIFY(!QFileInfo::exists(app));

    const Run lenient = qtPack(QStringList{"-C", app, "--assets"} + operands, folder.root.path());
    QCOMPARE(lenient.status, 0);
    QVERIFY2(lenient.out.split('\n').contains(line), qPrintable(lenient.out));
  }

  void renamedBuildPacksTheBotFileUnderTheWorkName() {
    const DataFolder folder(qtMapUsing({}), {{"maps/mymap.aas", "bots"}}, {}, Base::None);
    writeFile(folder.root.filePath("shot.jpg"), QByteArray::fromStdString(kJpegStart + "shot"));
    const QString app = folder.root.filePath("app");
    const Run built =
        qtPack({"-C", app, "-n", "other", "--assets", "--why", folder.mapPath(), folder.root.filePath("shot.jpg")},
               folder.root.path());
    QVERIFY2(built.status == 0, qPrintable(built.err));
    const QMap<QString, QByteArray> entries = readPackage(app + "/PK3/other.pk3");
    QCOMPARE(entries.keys(), QStringList({"gfx/menus/levelshots/other.jpg", "maps/other.aas", "maps/other.bsp",
                                          "scripts/other.arena"}));
    QCOMPARE(entries["maps/other.aas"], QByteArray("bots"));
    QVERIFY2(
        built.out.contains("maps/other.aas\n    mymap.bsp: the map's bot navigation file, packed as maps/other.aas\n"),
        qPrintable(built.out));
  }

  void packCommandRefusesAssetOptionsThatCannotWork_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstErrorLine");
    QTest::newRow("--assets without a folder, the map not in maps/")
        << QStringList{"--assets", "mymap.bsp", "shot.jpg"} << 2
        << "cratewright-pack: the map is not in a maps/ folder: give its data folder as --assets=DIR";
    QTest::newRow("--why without --assets") << QStringList{"--why", "maps/mymap.bsp", "shot.jpg"} << 2
                                            << "cratewright-pack: --base, --strict and --why go with --assets";
    QTest::newRow("a base that is not there")
        << QStringList{"--assets=%SOURCE", "--base", "/nowhere/pak0.pk3", "--dry-run", "%MAP", "shot.jpg"} << 1
        << "Error: could not read the archive \"/nowhere/pak0.pk3\": No such file";
  }
  void packCommandRefusesAssetOptionsThatCannotWork() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, firstErrorLine);
    const DataFolder folder(qtMapUsing({}), {}, {}, Base::None);
    arguments.replaceInStrings("%MAP", folder.mapPath()).replaceInStrings("%SOURCE", folder.sourceFolder());
    const Run run = qtPack(arguments, folder.root.path());
    QCOMPARE(run.status, exitCode);
    QCOMPARE(run.err.section('\n', 0, 0), firstErrorLine);
  }

  void badScripts() {
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    const DataFolder folder(qtMapUsing({"textures/mymap/x"}), {{"scripts/bad.shader", script}, {"wall.tga", "wall"}},
                            {}, Base::None);
    const Discovery found = folder.discover();
    if (reason.isEmpty()) {
      QCOMPARE(found.errors, std::vector<std::string>());
      QCOMPARE(entryPaths(found), QStringList({"scripts/bad.shader", "wall.tga"}));
      return;
    }
    QCOMPARE(found.errors, std::vector<std::string>({("could not read the shader script \"" + folder.sourceFolder() +
                                                      "/scripts/bad.shader\": " + reason)
                                                         .toStdString()}));
  }
};

QTEST_APPLESS_MAIN(AssetsTest)
#include "tst_assets.moc"

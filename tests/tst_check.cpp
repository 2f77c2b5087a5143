// cratewright-check: each finding from a package made to show it, load order,
// packages Cratewright writes, the JSON document and the exit status.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "check/PackageCheck.h"
#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/PackProgram.h"
#include "support/RawZip.h"

namespace {

using Entries = std::vector<RawEntry>;
// Package file names (their load order) and what each holds.
using Packages = QMap<QString, Entries>;

const std::string kJpeg = kJpegStart + std::string(60, 'j');

std::string arena(const std::string& map) {
  return "{\r\nmap \"" + map + "\"\r\nlongname \"A map\"\r\ntype \"dm\"\r\n}";
}

std::string shaderScript(const std::string& name) {
  return name + "\n{\n  {\n    map " + name + ".tga\n  }\n}\n";
}

// A sound package: a map drawing one custom and one stock texture, with its
// arena script, levelshot and texture.
Entries goodPackage(const std::string& map = "good") {
  return {{"maps/" + map + ".bsp", mapUsing({"textures/" + map + "/floor", "textures/base/wall"})},
          {"textures/" + map + "/floor.tga", "floor of " + map},
          {"scripts/" + map + ".arena", arena(map)},
          {"gfx/menus/levelshots/" + map + ".jpg", kJpeg}};
}

// The game's own archive.
Entries basePackage() {
  return {{"textures/base/wall.tga", "stock wall"},
          {"scripts/base.shader", shaderScript("textures/base/sky")},
          {"maps/q3dm1.bsp", mapUsing({"textures/base/wall"})},
          {"scripts/arenas.txt", arena("q3dm1")},
          {"gfx/menus/levelshots/q3dm1.jpg", kJpeg}};
}

Entries with(Entries entries, const RawEntry& entry) {
  std::erase_if(entries, [&](const RawEntry& old) { return old.name == entry.name; });
  entries.push_back(entry);
  return entries;
}

Entries without(Entries entries, const std::string& name) {
  std::erase_if(entries, [&](const RawEntry& old) { return old.name == name; });
  return entries;
}

// The packages in a folder of their own, and the base in another.
struct Folder {
  explicit Folder(const Packages& packages) {
    QDir().mkpath(packs());
    QDir().mkpath(base());
    for (auto package = packages.begin(); package != packages.end(); ++package) {
      writeFile(packs() + "/" + package.key(), QByteArray::fromStdString(rawZip(package.value())));
    }
    writeFile(base() + "/pak0.pk3", QByteArray::fromStdString(rawZip(basePackage())));
  }
  QString packs() const { return root.filePath("packs"); }
  QString base() const { return root.filePath("base"); }
  CheckReport check(bool crc = false) const {
    return checkPackages({packagesAt(packs().toStdString()), {base().toStdString()}, crc});
  }
  QTemporaryDir root;
};

QStringList lines(const CheckReport& report) {
  QStringList found;
  for (const Finding& finding : report.findings) {
    found << QString::fromStdString((finding.severity == Severity::Error ? "error " : "warning ") + finding.code + " " +
                                    finding.package + ": " + finding.entry + ": " + finding.message);
  }
  return found;
}

// The archive of one entry with a hole before its central directory, so that
// the entry's data can claim more bytes than it has in a file that costs no disk.
void writeWithHole(const QString& path, const RawEntry& entry) {
  QByteArray archive = QByteArray::fromStdString(rawZip({entry}));
  char* const directoryField = archive.data() + archive.size() - 6;  // in the end record
  const qint64 directory = qFromLittleEndian<quint32>(directoryField);
  const qint64 hole = qint64(entry.claimedData) - qint64(entry.bytes.size());
  qToLittleEndian<quint32>(static_cast<quint32>(directory + hole), directoryField);
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.write(archive.left(directory)) == directory && file.seek(directory + hole));
  QVERIFY(file.write(archive.mid(directory)) == archive.size() - directory);
}

// The checker's exit status (-1 when it crashed) and its outputs.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run runCheck(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(CHECK_PROGRAM), arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

class CheckTest : public QObject {
  Q_OBJECT

 private slots:
  void aSoundFolderHasNoFinding() {
    const Folder folder({{"good.pk3", goodPackage()}, {"other.pk3", goodPackage("other")}});
    const CheckReport report = folder.check(true);
    QCOMPARE(lines(report), QStringList());
    QCOMPARE(report.packages, 2u);
    QCOMPARE(report.maps, 2u);
  }

  void eachFindingFromAPackageThatShowsIt_data() {
    QTest::addColumn<Packages>("packages");
    QTest::addColumn<bool>("crc");
    QTest::addColumn<QString>("expected");  // severity, code, package and entry

    const Entries good = goodPackage();
    const RawEntry odd("textures/good/floor.tga", "floor of good");
    const auto row = [&](const char* name, const Entries& package, const QString& expected, bool crc = false) {
      QTest::newRow(name) << Packages{{"good.pk3", package}} << crc << expected;
    };
    // Archives the game cannot read as written.
    row("method", with(good, odd.but([](RawEntry& e) { e.method = 12; })),
        "error zip-method good.pk3: textures/good/floor.tga");
    row("encrypted", with(good, odd.but([](RawEntry& e) { e.flags = 1; })),
        "error zip-encrypted good.pk3: textures/good/floor.tga");
    row("zip64 fields", with(good, odd.but([](RawEntry& e) { e.zip64Extra = true; })),
        "error zip64 good.pk3: textures/good/floor.tga");
    row("local header", with(good, odd.but([](RawEntry& e) { e.localName = "textures/good/other.tga"; })),
        "error zip-local-header good.pk3: textures/good/floor.tga");
    row("crc", with(good, odd.but([](RawEntry& e) { e.wrongCrc = true; })),
        "error zip-crc good.pk3: textures/good/floor.tga", true);
    // Names.
    row("backslash", with(good, {"textures\\good\\extra.tga", "x"}),
        "warning name-backslash good.pk3: textures\\good\\extra.tga");
    row("absolute", with(good, {"/etc/passwd", "x"}), "error name-absolute good.pk3: /etc/passwd");
    row("dot dot", with(good, {"textures/../../x.tga", "x"}), "error name-dotdot good.pk3: textures/../../x.tga");
    row("control", with(good, {"textures/a\tb.tga", "x"}), "error name-control good.pk3: textures/a\tb.tga");
    row("empty", with(good, {"", "x"}), "error name-empty good.pk3: ");
    row("case", with(good, {"Textures/Good/Floor.tga", "x"}), "error name-case good.pk3: Textures/Good/Floor.tga");
    // Maps.
    row("not a map", with(good, {"maps/good.bsp", "IBSP\x2f\0\0\0 too short"}),
        "error map-unreadable good.pk3: maps/good.bsp");
    row("no arena", without(good, "scripts/good.arena"), "warning map-no-arena good.pk3: maps/good.bsp");
    row("odd quotes", with(good, {"scripts/good.arena", "{\nmap \"good\nlongname \"x\"\n}"}),
        "error arena-quotes good.pk3: scripts/good.arena");
    row("no map key", with(good, {"scripts/good.arena", arena("good") + "\n{\nlongname \"x\"\n}"}),
        "error arena-no-map good.pk3: scripts/good.arena");
    const RawEntry goodArena("scripts/good.arena", arena("good"));
    row("arena that does not match its CRC", with(good, goodArena.but([](RawEntry& e) { e.wrongCrc = true; })),
        "error arena-unreadable good.pk3: scripts/good.arena");
    row("arena that does not inflate", with(good, goodArena.but([](RawEntry& e) { e.method = 8; })),
        "error arena-unreadable good.pk3: scripts/good.arena");
    row("map key naming no map", with(good, {"scripts/good.arena", arena("good") + "\n" + arena("nowhere")}),
        "error arena-unknown-map good.pk3: scripts/good.arena");
    row("no levelshot", without(good, "gfx/menus/levelshots/good.jpg"),
        "warning map-no-levelshot good.pk3: maps/good.bsp");
    row("levelshot not a JPEG", with(good, {"gfx/menus/levelshots/good.jpg", kPngHeader}),
        "error levelshot-not-jpeg good.pk3: gfx/menus/levelshots/good.jpg");
    row("missing custom file", without(good, "textures/good/floor.tga"),
        "error map-missing-file good.pk3: maps/good.bsp");
    row("unreadable shader script", with(good, {"scripts/good.shader", "textures/good/x\n{\n"}),
        "error shader-script good.pk3: scripts/good.shader");
    // Conflicts.
    row("replaces the base", with(good, {"textures/base/wall.tga", "not the stock wall"}),
        "error replaces-base good.pk3: textures/base/wall.tga");
    row("same as the base", with(good, {"textures/base/wall.tga", "stock wall"}),
        "warning replaces-base good.pk3: textures/base/wall.tga");
    row("redefines a base shader", with(good, {"scripts/good.shader", shaderScript("textures/base/sky")}),
        "warning same-shader good.pk3: scripts/good.shader");
    const Entries other = goodPackage("other");
    QTest::newRow("same file, other bytes")
        << Packages{{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", "changed"})}} << false
        << "error same-file other.pk3: textures/good/floor.tga";
    QTest::newRow("same file, same bytes")
        << Packages{{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", "floor of good"})}}
        << false << "warning same-file other.pk3: textures/good/floor.tga";
    QTest::newRow("one shader in two scripts")
        << Packages{{"good.pk3", with(good, {"scripts/good.shader", shaderScript("textures/common/glass")})},
                    {"other.pk3", with(other, {"scripts/other.shader", shaderScript("textures/common/glass")})}}
        << false << "warning same-shader other.pk3: scripts/other.shader";
    QTest::newRow("two arenas for one map")
        << Packages{{"good.pk3", good}, {"other.pk3", with(other, {"scripts/again.arena", arena("good")})}} << false
        << "warning arena-duplicate other.pk3: scripts/again.arena";
  }

  void eachFindingFromAPackageThatShowsIt() {
    QFETCH(Packages, packages);
    QFETCH(bool, crc);
    QFETCH(QString, expected);
    const Folder folder(packages);
    const QStringList found = lines(folder.check(crc));
    const QString prefix = expected.section(' ', 0, 1) + " " + folder.packs() + "/" + expected.section(' ', 2);
    const bool shown = std::any_of(found.begin(), found.end(), [&](const QString& line) {
      return line.startsWith(prefix) && line.size() > prefix.size() + 2;  // with a reason
    });
    QVERIFY2(shown, qPrintable("expected " + prefix + ", found:\n" + found.join('\n')));
  }

  void findingsAboutAWholeArchive_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not a zip") << QByteArray("just text") << "error not-a-zip";
    QTest::newRow("empty file") << QByteArray() << "error not-a-zip";
    QTest::newRow("zip64 end records") << QByteArray::fromStdString(rawZip({{"readme.txt", "x"}}, true))
                                       << "error zip64";
  }

  void findingsAboutAWholeArchive() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QString path = root.filePath("some.pk3");
    writeFile(path, bytes);
    const QStringList found = lines(checkPackages({{path.toStdString()}, {}, false}));
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.front().startsWith(expected + " " + path + ": : "), qPrintable(found.front()));
  }

  // What the system refuses is not the archive's fault, and says the system's reason.
  void aFileThatCannotBeReadIsNotCalledNoZip() {
    QTemporaryDir root;
    const QString path = root.filePath("gone.pk3");
    const QStringList found = lines(checkPackages({{path.toStdString()}, {}, false}));
    QCOMPARE(found, QStringList{"error unreadable " + path + ": : No such file or directory"});
  }

  // Data that claims far more than its entry's size may be the rest of a file
  // of gigabytes: it is never read whole.
  void dataClaimingMoreThanItsSizeIsNotReadWhole_data() {
    QTest::addColumn<bool>("deflated");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stored") << false << "it is stored in 1500000000 bytes, but its size is 42";
    QTest::newRow("deflated") << true << "names map \"x\", which no package here and no base holds";
  }

  void dataClaimingMoreThanItsSizeIsNotReadWhole() {
#ifdef CRATEWRIGHT_SANITIZE
    QSKIP("AddressSanitizer reserves terabytes of address space for its shadow: no address-space limit fits it");
#endif
    QFETCH(bool, deflated);
    QFETCH(QString, expected);
    const std::string script = arena("x");
    RawEntry entry("scripts/x.arena", deflated ? rawDeflated(script) : script);
    if (deflated) {
      entry.method = 8;
      entry.inflated = script;
    }
    entry.claimedData = 1500000000;
    QTemporaryDir root;
    const QString path = root.filePath("big.pk3");
    writeWithHole(path, entry);
    QProcess check;
    check.start("prlimit", {"--as=" + QString::number(qint64(400) << 20), QStringLiteral(CHECK_PROGRAM), path});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    QVERIFY2(check.exitCode() == 1 && out.contains(expected) && !out.contains("memory"), qPrintable(out));
  }

  void theLaterPackageInNameOrderWins() {
    Entries early = goodPackage();
    Entries late = goodPackage("late");
    // b.pk3 uses a texture only a.pk3 holds: found, not missing; both hold a
    // sky shader's image, b's wins.
    late = with(late, {"maps/late.bsp", mapUsing({"textures/good/floor"})});
    late = with(late, {"textures/sky.tga", "late sky"});
    early = with(early, {"textures/sky.tga", "early sky"});
    const Folder folder({{"b.pk3", late}, {"a.pk3", early}});
    const QStringList found = lines(folder.check());
    QCOMPARE(found,
             QStringList{"error same-file " + folder.packs() + "/b.pk3: textures/sky.tga: also in " + folder.packs() +
                         "/a.pk3 (\"textures/sky.tga\"); the game uses this package's, "
                         "the bytes differ"});
  }

  // The pack command checks what it wrote: nothing to say of a sound package,
  // each finding after its "Result:" line otherwise.
  void aPackageCratewrightWritesHasNoFinding_data() {
    QTest::addColumn<std::vector<std::string>>("shaders");
    QTest::addColumn<QString>("afterResult");
    QTest::newRow("sound") << std::vector<std::string>{"textures/dm1/floor", "textures/base/wall"} << QString();
    QTest::newRow("a texture found nowhere")
        << std::vector<std::string>{"textures/dm1/floor", "textures/dm1/gone"}
        << "PK3/dm1.pk3: maps/dm1.bsp: error: uses textures/dm1/gone, which no package here and no base holds "
           "(dm1.bsp: shader 1 \"textures/dm1/gone\")";
  }

  void aPackageCratewrightWritesHasNoFinding() {
    using Shaders = std::vector<std::string>;
    QFETCH(Shaders, shaders);
    QFETCH(QString, afterResult);
    QTemporaryDir root;
    const Files data{{"maps/dm1.bsp", QByteArray::fromStdString(mapUsing(shaders))},
                     {"textures/dm1/floor.tga", "floor"},
                     {"shot.jpg", QByteArray::fromStdString(kJpeg)}};
    writeTree(root.filePath("data"), data);
    QDir().mkpath(root.filePath("base"));
    writeFile(root.filePath("base/pak0.pk3"), QByteArray::fromStdString(rawZip(basePackage())));
    const ProgramRun packed =
        pack({"--assets", "--base", root.filePath("base").toStdString(),
              root.filePath("data/maps/dm1.bsp").toStdString(), root.filePath("data/shot.jpg").toStdString()},
             root.path().toStdString());
    QCOMPARE(packed.status, 0);
    const QStringList log = QString::fromStdString(packed.out).split('\n', Qt::SkipEmptyParts);
    const qsizetype result = log.indexOf(QRegularExpression("^Result: .*"));
    QVERIFY2(result >= 0, packed.out.c_str());
    QStringList expected;
    if (!afterResult.isEmpty()) expected << root.path() + "/" + afterResult;
    QCOMPARE(log.mid(result + 1), expected << "dm1.pk3 Done.");

    const CheckReport report =
        checkPackages({{root.filePath("PK3/dm1.pk3").toStdString()}, {root.filePath("base").toStdString()}, true});
    QCOMPARE(lines(report).size(), expected.size() - 1);
    QCOMPARE(report.maps, 1u);
  }

  void exitStatusAndOutput_data() {
    QTest::addColumn<Entries>("package");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("findingLines");
    const Entries warned = without(goodPackage(), "gfx/menus/levelshots/good.jpg");
    const Entries failed = without(goodPackage(), "textures/good/floor.tga");
    QTest::newRow("sound") << goodPackage() << QStringList() << 0 << 0;
    QTest::newRow("warning") << warned << QStringList() << 0 << 1;
    QTest::newRow("warning, strict") << warned << QStringList{"--strict"} << 1 << 1;
    QTest::newRow("warning, quiet") << warned << QStringList{"-q"} << 0 << 0;
    QTest::newRow("error") << failed << QStringList() << 1 << 1;
    QTest::newRow("error, quiet") << failed << QStringList{"--quiet"} << 1 << 1;
  }

  void exitStatusAndOutput() {
    QFETCH(Entries, package);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(int, findingLines);
    const Folder folder({{"good.pk3", package}});
    const Run run = runCheck(options + QStringList{"--base", folder.base(), folder.packs()});
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, QString());
    QStringList out = run.out.split('\n', Qt::SkipEmptyParts);
    if (!options.contains("-q") && !options.contains("--quiet")) {
      QVERIFY(!out.isEmpty());
      QVERIFY2(out.takeLast().startsWith("Checked 1 package, 1 map: "), qPrintable(run.out));
    }
    QCOMPARE(out.size(), findingLines);
    for (const QString& line : out) QVERIFY2(line.startsWith(folder.packs() + "/good.pk3: "), qPrintable(line));
  }

  void usageErrorsExitWithTwo_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no path") << QStringList() << "missing PATH";
    QTest::newRow("unknown option") << QStringList{"--colour", "x.pk3"} << "unrecognized option '--colour'";
    QTest::newRow("base without value") << QStringList{"x.pk3", "--base"} << "option '--base' requires an argument";
  }

  void usageErrorsExitWithTwo() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const Run run = runCheck(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, "cratewright-check: " + complaint + "\nTry 'cratewright-check --help' for more information.\n");
  }

  void anUnreadableBaseFailsTheRun() {
    QTemporaryDir root;
    writeFile(root.filePath("good.pk3"), QByteArray::fromStdString(rawZip(goodPackage())));
    writeFile(root.filePath("pak0.pk3"), "not a zip");
    const Run run = runCheck({"--base", root.filePath("pak0.pk3"), root.filePath("good.pk3")});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("cratewright-check: could not read the base \"" + root.filePath("pak0.pk3")),
             qPrintable(run.err));
  }

  void jsonNamesEachFinding() {
    const Folder folder({{"good.pk3", without(with(goodPackage(), {"/abs", "x"}), "gfx/menus/levelshots/good.jpg")}});
    const Run run = runCheck({"--json", "--base", folder.base(), folder.packs()});
    QCOMPARE(run.status, 1);
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.keys(), (QStringList{"errors", "findings", "maps", "packages", "warnings"}));
    QCOMPARE(document["packages"].toInt(), 1);
    QCOMPARE(document["maps"].toInt(), 1);
    QCOMPARE(document["errors"].toInt(), 1);
    QCOMPARE(document["warnings"].toInt(), 1);
    const QJsonArray findings = document["findings"].toArray();
    QCOMPARE(findings.size(), 2);
    const QString package = folder.packs() + "/good.pk3";
    QCOMPARE(findings[0].toObject().keys(), (QStringList{"code", "entry", "message", "package", "severity"}));
    QCOMPARE(findings[0]["severity"].toString(), "error");
    QCOMPARE(findings[0]["code"].toString(), "name-absolute");
    QCOMPARE(findings[0]["package"].toString(), package);
    QCOMPARE(findings[0]["entry"].toString(), "/abs");
    QCOMPARE(findings[1]["severity"].toString(), "warning");
    QCOMPARE(findings[1]["code"].toString(), "map-no-levelshot");
    QCOMPARE(findings[1]["entry"].toString(), "maps/good.bsp");
    QVERIFY(!findings[1]["message"].toString().isEmpty());

    const Run device = runCheck({"--json", "/dev/null"});
    const QJsonObject whole = QJsonDocument::fromJson(device.out.toUtf8()).object()["findings"].toArray()[0].toObject();
    QCOMPARE(whole["code"].toString(), "unreadable");
    QVERIFY(whole["entry"].isNull());
  }
};

QTEST_GUILESS_MAIN(CheckTest)
#include "tst_check.moc"

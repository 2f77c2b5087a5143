// Files dropped on the Linux window and the file it is started with open as
// their buttons open them; the rest of projects is both windows' (tst_window_project).
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "support/Files.h"
#include "support/GameFiles.h"
#include "support/TestWindow.h"

namespace {

// A mapper's folder: the map in maps/, its screenshot, and room for projects.
struct MapperFolder {
  MapperFolder() {
    QDir().mkpath(folder.filePath("maps"));
    writeFile(map, QByteArray::fromStdString(loadableMap(60000)));
    QImage picture(128, 96, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(shot, "JPEG");
  }
  QString path(const QString& relative) const { return folder.filePath(relative); }

  QTemporaryDir folder;
  QString map = folder.filePath("maps/dm1.bsp");
  QString shot = folder.filePath("shot.jpg");
  QString project = folder.filePath("crate_yard.cwproj");
};

// Everything the window shows or holds that a project sets, one line each, so
// that a difference names the control.
QStringList controlsOf(const TestWindow& window) {
  const auto items = [&](const char* name) {
    QStringList lines;
    const auto* list = window.get<QListWidget>(name);
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines.join('|');
  };
  QString level;
  for (int option = 1; option <= 9; ++option) {
    if (window.get<QRadioButton>(qPrintable("Option" + QString::number(option)))->isChecked()) {
      level += QString::number(option);
    }
  }
  const ProjectState& state = window.form->state();
  const QSize preview = window.get<QLabel>("SS_Ex")->pixmap().size();
  return {"BSP " + items("BSP"),
          "SS " + items("SS"),
          "mapname " + window.get<QLineEdit>("mapname")->text(),
          "mapdes " + window.get<QLineEdit>("mapdes")->text(),
          "gametype " + window.get<QLineEdit>("gametype")->text(),
          "Ar_Edit " + window.get<QPlainTextEdit>("Ar_Edit")->toPlainText(),
          "level " + level,
          QString("OverW ") + (window.get<QCheckBox>("OverW")->isChecked() ? "ticked" : "clear"),
          "caption " + window.form->windowTitle(),
          "preview " + QString::number(preview.width()) + "x" + QString::number(preview.height()),
          "BSP_File " + QString::fromStdString(state.BSP_File),
          "SS_File " + QString::fromStdString(state.SS_File),
          "Work_Name " + QString::fromStdString(state.Work_Name)};
}

// A window worked on the way a mapper does: both files picked, the fields
// filled, the script composed and then edited by hand, options changed.
void workOn(TestWindow& window, const MapperFolder& mapper) {
  window.picker->answer(mapper.map.toStdString());
  window.picker->answer(mapper.shot.toStdString());
  window.click("BSP_Pick");
  window.click("SS_Pick");
  window.get<QLineEdit>("mapname")->setText("crate_yard");
  window.get<QLineEdit>("mapdes")->setText(QString::fromUtf8("Crates \u00e0 la carte"));
  window.get<QLineEdit>("gametype")->setText("dm tdm");
  window.click("Make_Script");
  auto* editor = window.get<QPlainTextEdit>("Ar_Edit");
  editor->setPlainText(editor->toPlainText().replace("dm tdm", "dm tdm ctf") + "\n");
  window.click("Option7");
  window.click("OverW");
}

void saveProject(TestWindow& window, const QString& path) {
  window.picker->answer(path.toStdString());
  window.click("sAve_P");
}

}  // namespace

class ProjectTest : public QObject {
  Q_OBJECT

 private slots:
  // Files dropped anywhere on the window, over a button as over the editor
  // that would take them as text, take the buttons' roads; so does the file
  // the window is started with, as a double-click on a project starts it.
  void droppedFilesAndTheStartingFileOpenAsTheirButtonsDo() {
    const MapperFolder mapper;
    TestWindow saved;
    workOn(saved, mapper);
    saveProject(saved, mapper.project);

    TestWindow dropped;
    // As the system hands a drop to the window: at a point over a control.
    const auto drop = [&](const char* onto, const QString& path) {
      const QWidget* control = dropped.get<QWidget>(onto);
      const QPoint at = control->mapTo(dropped.form.get(), control->rect().center());
      QMimeData files;
      files.setUrls({QUrl::fromLocalFile(path)});
      QWindow* window = dropped.form->windowHandle();
      QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent dropping(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &dropping);
    };
    dropped.form->winId();  // the window the system hands drops to
    const qsizetype before = dropped.log().size();
    drop("BSP_Pick", mapper.map);
    drop("Ar_Edit", mapper.shot);
    drop("Debug_Out", mapper.path("notes.txt"));
    QCOMPARE(dropped.log().mid(before),
             QStringList({"BSP file set.", "Work name: dm1", "Screenshot file set.",
                          "Not opened: \"" + mapper.path("notes.txt") +
                              "\" is no map (.bsp), screenshot (.jpg) or project (.cwproj)."}));
    QVERIFY(dropped.get<QPlainTextEdit>("Ar_Edit")->toPlainText().isEmpty());
    QCOMPARE(QString::fromStdString(dropped.form->state().SS_File), mapper.shot);
    drop("mapdes", mapper.project);
    QCOMPARE(controlsOf(dropped), controlsOf(saved));
    QCOMPARE(dropped.log().last(), "Project opened: " + mapper.project);

    TestWindow started;
    started.form->openCommandLine({mapper.project.toStdString()});
    QCOMPARE(controlsOf(started), controlsOf(saved));
    QCOMPARE(started.log().last(), "Project opened: " + mapper.project);
    QVERIFY(started.picker->shown.empty());
  }
};

QTEST_MAIN(ProjectTest)
#include "tst_project.moc"

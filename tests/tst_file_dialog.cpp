// The window with the real file dialog: picking, cancelling and building store
// nothing in the user's folders.
#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "shell/Form1.h"
#include "support/Files.h"
#include "support/WaitForBuild.h"

namespace {

void press(const Form1& form, const char* button) {
  form.findChild<QAbstractButton*>(QLatin1String(button))->click();
  waitForBuild(form);
}

// Presses a button whose handler opens the file dialog, and answers the dialog
// the way a user would once it is open. Returns the view it opened with.
QFileDialog::ViewMode answerDialog(const Form1& form, const char* button,
                                   const std::function<void(QFileDialog&)>& answer) {
  QFileDialog::ViewMode openedWith = QFileDialog::Detail;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) qFatal("no file dialog opened");
    openedWith = dialog->viewMode();
    answer(*dialog);
  });
  press(form, button);
  return openedWith;
}

QFileDialog::ViewMode choose(const Form1& form, const char* button, const QString& path) {
  return answerDialog(form, button, [path](QFileDialog& dialog) {
    dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept();
  });
}

QFileDialog::ViewMode cancel(const Form1& form, const char* button) {
  return answerDialog(form, button, [](QFileDialog& dialog) { dialog.reject(); });
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 public:
  explicit FileDialogTest(QString userFolders) : userFolders_(std::move(userFolders)) {}

 private slots:
  void pickCancelAndBuildStoreNothingInTheUsersFolders() {
    QTemporaryDir appDir;
    QTemporaryDir inputs;
    const QString map = inputs.filePath("dm1.bsp");
    const QString shot = inputs.filePath("dm1.jpg");
    writeFile(map, "a compiled map");
    QVERIFY(QImage(64, 48, QImage::Format_RGB32).save(shot, "JPEG"));
    // What Qt's dialog would have remembered from another program.
    const QString settings = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("QtProject.conf");
    const QByteArray remembered = "[FileDialog]\nviewMode=List\n";
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    writeFile(settings, remembered);
    const std::string folder = appDir.path().toStdString();
    Form1 form({nullptr, nullptr, nullptr, [folder] { return folder; }});
    const QStringList before = filesBelow(userFolders_);

    QCOMPARE(choose(form, "BSP_Pick", map), QFileDialog::Detail);
    QCOMPARE(choose(form, "SS_Pick", shot), QFileDialog::Detail);
    QCOMPARE(cancel(form, "BSP_Pick"), QFileDialog::Detail);
    press(form, "Make_Script");
    press(form, "Build_OK");

    QCOMPARE(QString::fromStdString(form.state().BSP_File), map);
    QCOMPARE(QString::fromStdString(form.state().SS_File), shot);
    QCOMPARE(filesBelow(appDir.path()), QStringList({"PK3/dm1.pk3", "output/gfx/menus/levelshots/dm1.jpg",
                                                     "output/maps/dm1.bsp", "output/scripts/dm1.arena"}));
    QCOMPARE(filesBelow(userFolders_), before);
    QCOMPARE(fileBytes(settings), remembered);
  }

 private:
  QString userFolders_;
};

int main(int argc, char* argv[]) {
  // Fresh user folders for the whole run, set before Qt first looks for them.
  const QTemporaryDir user;
  qputenv("HOME", user.path().toLocal8Bit());
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    qputenv(variable, QDir(user.path()).filePath(QString::fromLatin1(variable)).toLocal8Bit());
  }
  QApplication app(argc, argv);
  FileDialogTest test(user.path());
  return QTest::qExec(&test, argc, argv);
}

#include "tst_file_dialog.moc"

#include "shell/Form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "LogCopy.h"
#include "ProgramFolder.h"
#include "QtFilePicker.h"
#include "QtScreenshotPreview.h"
#include "ScreenCentre.h"
#include "inputs/ArenaScript.h"
#include "project/ProjectCaption.h"
#include "shell/Pictures.h"

namespace {

// The layout is given in twips; at 96 dots per inch 15 twips make a pixel.
QRect twips(int left, int top, int width, int height) {
  return {left / 15, top / 15, width / 15, height / 15};
}

template <class Control>
Control* place(QWidget* parent, const char* name, const QRect& geometry, const QString& text = {}) {
  auto* control = new Control(parent);
  control->setObjectName(QLatin1String(name));
  control->setGeometry(geometry);
  if constexpr (requires { control->setText(text); }) control->setText(text);
  return control;
}

QFont fontOf(const QStringList& families, qreal points, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// The faces the window was drawn for, then the ones a Linux desktop has.
const QStringList kWindowFaces{"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "DejaVu Sans"};
const QStringList kLogFaces{"Tahoma", "Verdana", "Liberation Sans", "DejaVu Sans"};

// A captioned frame as the desktop the window was drawn for draws it: the caption
// sits on an etched border that runs half a caption below the frame's top, so the
// first row of controls fits under the border. The option cells are 48 pixels
// apart: a 12-pixel circle and a short gap keep each caption clear of the next
// column's circle.
const char* const kFrameLook = R"(
  QGroupBox#Frame2 { border: 2px groove palette(mid); margin-top: 6px; }
  QGroupBox#Frame2::title { subcontrol-origin: margin; left: 6px; padding: 0px 1px; }
  QRadioButton { spacing: 2px; }
  QRadioButton::indicator { width: 12px; height: 12px; }
)";

// A list that cuts a long line instead of growing a scroll bar that would hide
// it: the start stays in view, and eliding in the middle keeps the end (a file
// name, the reason of a failure) in view too.
void clipLongLines(QListWidget& list) {
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setTextElideMode(Qt::ElideMiddle);
}

// The chosen screenshot and map each fill a list one line high.
QListWidget* oneLineList(QWidget* parent, const char* name, const QRect& geometry) {
  auto* list = place<QListWidget>(parent, name, geometry);
  clipLongLines(*list);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

// A chosen file fills its list alone; a project that names no file leaves
// its list empty, as at start-up.
void showOnlyItemOrNone(QListWidget& list, const std::string& text) {
  list.clear();
  if (!text.empty()) list.addItem(QString::fromStdString(text));
}

std::string textOf(const QLineEdit& field) {
  return field.text().toStdString();
}

// The files a drag carries, as the system names them on disk; none when it
// carries anything but files.
std::vector<std::string> draggedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

}  // namespace

Form1::Form1(Platform platform) {
  if (!platform.fPicker) platform.fPicker = std::make_unique<QtFilePicker>(this);
  if (!platform.programFolder) platform.programFolder = programFolder;

  setWindowTitle(QString::fromLatin1(kWindowCaption));
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(fontOf(kWindowFaces, 8.25, false));
  // The controls keep their places in a client area of the size the layout
  // has; the menu bar sits above it, and the window grows by its height.
  client_ = new QWidget(this);
  createControls();
  createMenus();
  client_->setGeometry(0, menuBar_->height(), 593, 452);
  setFixedSize(593, menuBar_->height() + 452);
  setTabOrder();
  takeDropsEverywhere();
  centreOnScreen(*this);

  log_ = std::make_unique<DebugOutLog>(*Debug_Out_);
  preview_ = std::make_unique<QtScreenshotPreview>(*SS_Ex_);
  const PostToWindow post = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  };
  handlers_ = std::make_unique<WindowHandlers>(static_cast<WindowControls&>(*this), *log_, *preview_,
                                               std::move(platform), post);
  handlers_->buildFinished = [this] { emit buildFinished(); };
  handlers_->Form_Load("Qt " + std::string(qVersion()));
}

Form1::~Form1() = default;

void Form1::createControls() {
  const QFont headingFont = fontOf(kWindowFaces, 8.25, true);
  const auto heading = [&](const char* name, const QRect& geometry, const char* text) {
    place<QLabel>(client_, name, geometry, QString::fromLatin1(text))->setFont(headingFont);
  };

  heading("Label1", twips(120, 240, 1575, 255), "Screenshot file:");
  auto* ssPick = place<QPushButton>(client_, "SS_Pick", twips(7560, 120, 1215, 255), "Set");
  SS_ = oneLineList(client_, "SS", twips(120, 480, 8655, 255));
  heading("Label2", twips(120, 960, 975, 255), "BSP map:");
  auto* bspPick = place<QPushButton>(client_, "BSP_Pick", twips(7560, 840, 1215, 255), "Set");
  BSP_ = oneLineList(client_, "BSP", twips(120, 1200, 8655, 255));

  heading("Label3", twips(120, 1920, 1455, 255), "Arena editor:");
  Ar_Edit_ = place<QPlainTextEdit>(client_, "Ar_Edit", twips(120, 2160, 3735, 1815));
  Ar_Edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Ar_Edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Ar_Edit_->setTabChangesFocus(true);
  // Wrapping one long line costs time that grows with its square; arena scripts
  // are short lines, and a pasted megabyte must not freeze the window.
  Ar_Edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  heading("Label4", twips(3960, 1920, 1095, 255), "Map name:");
  mapname_ = place<QLineEdit>(client_, "mapname", twips(3960, 2160, 2055, 285), "map");
  heading("Label5", twips(3960, 2520, 1455, 255), "Map Description:");
  mapdes_ =
      place<QLineEdit>(client_, "mapdes", twips(3960, 2760, 2055, 285), QString::fromUtf8(kDefaultArenaDescription));
  heading("Label6", twips(3960, 3120, 1335, 255), "Map type:");
  gametype_ =
      place<QLineEdit>(client_, "gametype", twips(3960, 3360, 2055, 285), QString::fromUtf8(kDefaultArenaTypes));
  auto* makeScript = place<QPushButton>(client_, "Make_Script", twips(3960, 3720, 2055, 255), "Write arena file");

  SS_Ex_ = place<QLabel>(client_, "SS_Ex", twips(6240, 1560, 2535, 2415));
  SS_Ex_->setScaledContents(true);  // stretched to the whole rectangle, proportions ignored

  auto* frame = place<QGroupBox>(client_, "Frame2", twips(120, 4080, 8655, 975));
  frame->setTitle(QStringLiteral("Options"));
  OverW_ = place<QCheckBox>(frame, "OverW", twips(120, 240, 1575, 255), "Delete duplicates");
  Pack_Custom_ = place<QCheckBox>(frame, "Pack_Custom", twips(120, 600, 1575, 255), "Pack custom files");
  for (int option = 0; option < 9; ++option) {
    const QByteArray name = "Option" + QByteArray::number(option + 1);
    // Filled column by column: CMP1-CMP3 down the first column.
    const QRect geometry = twips(1920 + 720 * (option / 3), 120 + 240 * (option % 3), 735, 255);
    options_[option] = place<QRadioButton>(frame, name.constData(), geometry, "CMP" + QString::number(option + 1));
  }
  options_[0]->setChecked(true);
  for (const auto& [name, x] : {std::pair{"Line1", 1800}, std::pair{"Line2", 4200}}) {
    auto* line = place<QFrame>(frame, name, QRect(x / 15, 240 / 15, 1, (840 - 240) / 15));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
  }
  auto* buildOk = place<QPushButton>(frame, "Build_OK", twips(4320, 240, 1455, 615), "Make PK3");
  buildOk->setFont(headingFont);
  auto* openP = place<QPushButton>(frame, "Open_P", twips(6000, 240, 1215, 255), "Open Project");
  auto* saveP = place<QPushButton>(frame, "sAve_P", twips(6000, 600, 1215, 255), "Save Project");
  auto* closePk3 = place<QPushButton>(frame, "Close_PK3", twips(7320, 240, 1215, 615), "Exit");
  // Only now: controls made under a frame that already has a style sheet get the
  // application's font instead of the window's.
  frame->setStyleSheet(QString::fromLatin1(kFrameLook));

  Debug_Out_ = place<QListWidget>(client_, "Debug_Out", twips(120, 5160, 8655, 1530));
  Debug_Out_->setFont(fontOf(kLogFaces, 9, true));
  Debug_Out_->setUniformItemSizes(true);  // the log can grow long; keep appends cheap
  clipLongLines(*Debug_Out_);
  makeCopyable(*Debug_Out_);

  // Enter presses the focused button, as on the desktop the window was drawn
  // for; outside a dialog Qt leaves that to the space bar alone.
  for (auto* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

  const auto onClick = [this](QPushButton* button, Handler handler) {
    connect(button, &QPushButton::clicked, this, [this, handler] { (handlers_.get()->*handler)(); });
  };
  onClick(bspPick, &WindowHandlers::BSP_Pick_Click);
  onClick(ssPick, &WindowHandlers::SS_Pick_Click);
  onClick(makeScript, &WindowHandlers::Make_Script_Click);
  onClick(buildOk, &WindowHandlers::Build_OK_Click);
  onClick(openP, &WindowHandlers::Open_P_Click);
  onClick(saveP, &WindowHandlers::sAve_P_Click);
  connect(closePk3, &QPushButton::clicked, this, &Form1::exitClicked);
}

void Form1::createMenus() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("Menu_Bar"));
  const auto item = [this](QMenu* menu, const char* name, const char* text, const QKeySequence& keys, Handler handler) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, handler] { (handlers_.get()->*handler)(); });
  };
  QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
  item(file, "Open_Project", "&Open Project…", QKeySequence::Open, &WindowHandlers::Open_P_Click);
  item(file, "Save_Project", "&Save Project…", QKeySequence::Save, &WindowHandlers::sAve_P_Click);
  file->addSeparator();
  QAction* exit = file->addAction(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("Exit"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exit, &QAction::triggered, this, &Form1::exitClicked);
  QMenu* game = menuBar_->addMenu(QStringLiteral("&Game"));
  item(game, "Set_Game", "&Set the game…", {}, &WindowHandlers::Set_Game_Click);
  item(game, "Test_Game", "&Test in game", Qt::Key_F5, &WindowHandlers::Test_Game_Click);
  item(game, "Check_Game", "&Check the game's folder", {}, &WindowHandlers::Check_Game_Click);
  menuBar_->setGeometry(0, 0, 593, menuBar_->sizeHint().height());
}

void Form1::exitClicked() {
  if (handlers_->exitAsked()) QCoreApplication::quit();
}

void Form1::setTabOrder() {
  const char* const order[] = {"SS",      "BSP",      "SS_Pick",     "Debug_Out", "BSP_Pick",    "Ar_Edit",  "mapname",
                               "mapdes",  "gametype", "Make_Script", "OverW",     "Pack_Custom", "Build_OK", "Option1",
                               "Option2", "Option3",  "Option4",     "Option5",   "Option6",     "Option7",  "Option8",
                               "Option9", "sAve_P",   "Open_P",      "Close_PK3"};
  QWidget* previous = nullptr;
  for (const char* name : order) {
    auto* control = findChild<QWidget*>(QLatin1String(name));
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

// Files dropped anywhere on the window are the window's: the fields and the
// editor, which would take a file's name as text, hand them over.
void Form1::takeDropsEverywhere() {
  setAcceptDrops(true);
  for (auto* child : findChildren<QWidget*>()) {
    if (child->acceptDrops()) child->installEventFilter(this);
  }
}

void Form1::openCommandLine(const std::vector<std::string>& arguments) {
  handlers_->commandLine(arguments);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!draggedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = draggedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  handlers_->filesDropped(files);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (!draggedFiles(drag->mimeData()).empty()) {
      if (type == QEvent::Drop) {
        dropEvent(drag);
      } else {
        drag->acceptProposedAction();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
  if (handlers_->exitAsked()) return QWidget::closeEvent(event);
  event->ignore();
}

ArenaFields Form1::arenaFields() const {
  return {mapnameBytes(), textOf(*mapdes_), textOf(*gametype_)};
}

// The editor's text, its lines ending in "\n". Raw text keeps non-breaking
// spaces, which the plain-text view turns into spaces.
std::string Form1::arenaEditorLines() const {
  QString text = Ar_Edit_->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text.toStdString();
}

std::array<bool, 9> Form1::tickedOptions() const {
  std::array<bool, 9> ticked{};
  for (std::size_t option = 0; option < ticked.size(); ++option) ticked[option] = options_[option]->isChecked();
  return ticked;
}

bool Form1::deleteDuplicatesTicked() const {
  return OverW_->isChecked();
}

bool Form1::packCustomFilesTicked() const {
  return Pack_Custom_->isChecked();
}

void Form1::showMapFile(const std::string& path) {
  showOnlyItemOrNone(*BSP_, path);
}

void Form1::showScreenshotFile(const std::string& path) {
  showOnlyItemOrNone(*SS_, path);
}

void Form1::showMapName(const std::string& name) {
  mapname_->setText(QString::fromStdString(name));
  mapname_->setCursorPosition(0);  // a long name shows its start, as the lists do
}

void Form1::showArenaFields(const ArenaFields& fields) {
  showMapName(fields.mapname);
  mapdes_->setText(QString::fromStdString(fields.mapdes));
  gametype_->setText(QString::fromStdString(fields.gametype));
}

void Form1::showArenaScript(const std::string& script) {
  Ar_Edit_->setPlainText(QString::fromStdString(script));
}

void Form1::tickOption(int level) {
  options_[static_cast<std::size_t>(level - 1)]->setChecked(true);
}

void Form1::tickDeleteDuplicates(bool ticked) {
  OverW_->setChecked(ticked);
}

void Form1::tickPackCustomFiles(bool ticked) {
  Pack_Custom_->setChecked(ticked);
}

void Form1::showCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void Form1::quit() {
  QCoreApplication::quit();
}

// The map name as bytes. A work name from a file name may hold bytes that are
// no text (a name that is not UTF-8); the field shows them as replacement
// characters, and while it still shows the work name, the name is kept exactly.
std::string Form1::mapnameBytes() const {
  const QString shown = mapname_->text();
  const std::string& workName = handlers_->state().Work_Name;
  return shown == QString::fromStdString(workName) ? workName : shown.toStdString();
}

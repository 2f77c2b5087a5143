#include "shell/Form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "LogCopy.h"
#include "ProgramFolder.h"
#include "QtFilePicker.h"
#include "QtScreenshotPreview.h"
#include "ScreenCentre.h"
#include "inputs/ArenaScript.h"
#include "project/ProjectCaption.h"
#include "shell/Pictures.h"
#include "window/WindowLayout.h"

namespace {

QRect pixelRect(const TwipsRect& twips) {
  const PixelRect pixels = pixelsOf(twips);
  return {pixels.left, pixels.top, pixels.width, pixels.height};
}

// A role's face, then the faces a Linux desktop has that stand in for it.
QFont qtFont(FontRole role) {
  const FontDescription described = fontOf(role);
  QStringList families{QString::fromLatin1(described.face)};
  families += role == FontRole::Log ? QStringList{"Verdana", "Liberation Sans", "DejaVu Sans"}
                                    : QStringList{"Microsoft Sans Serif", "Arial", "Liberation Sans", "DejaVu Sans"};
  QFont font;
  font.setFamilies(families);
  font.setPointSizeF(described.points);
  font.setBold(described.bold);
  return font;
}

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

// One control as its row describes it, but for its place and name.
QWidget* widgetFor(const ControlDescription& row, QWidget* parent) {
  const QString text = QString::fromUtf8(row.text);
  switch (row.kind) {
    case ControlKind::Label:
      return new QLabel(text, parent);
    case ControlKind::PushButton:
      return new QPushButton(text, parent);
    case ControlKind::FileList: {
      // The chosen screenshot and map each fill a list one line high.
      auto* list = new QListWidget(parent);
      clipLongLines(*list);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      return list;
    }
    case ControlKind::Log: {
      auto* log = new QListWidget(parent);
      log->setUniformItemSizes(true);  // the log can grow long; keep appends cheap
      clipLongLines(*log);
      makeCopyable(*log);
      return log;
    }
    case ControlKind::Editor: {
      auto* editor = new QPlainTextEdit(text, parent);
      editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      editor->setTabChangesFocus(true);
      // Wrapping one long line costs time that grows with its square; arena scripts
      // are short lines, and a pasted megabyte must not freeze the window.
      editor->setLineWrapMode(QPlainTextEdit::NoWrap);
      return editor;
    }
    case ControlKind::Field:
      return new QLineEdit(text, parent);
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(text, parent);
      box->setChecked(row.ticked);
      return box;
    }
    case ControlKind::Option: {
      auto* option = new QRadioButton(text, parent);
      option->setChecked(row.ticked);
      return option;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setScaledContents(true);  // stretched to the whole rectangle, proportions ignored
      return picture;
    }
    case ControlKind::Frame:
      return new QGroupBox(text, parent);
  }
  return nullptr;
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

// The desktop's own program for web pages, which says nothing of why it fails.
std::optional<std::string> openInBrowser(const std::string& page) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(page.c_str())))) return std::nullopt;
  return "the desktop has no program for web pages, or it would not start";
}

}  // namespace

Form1::Form1(Platform platform) {
  if (!platform.fPicker) platform.fPicker = std::make_unique<QtFilePicker>(this);
  if (!platform.programFolder) platform.programFolder = programFolder;
  if (!platform.openInBrowser) platform.openInBrowser = openInBrowser;

  setWindowTitle(QString::fromLatin1(kWindowCaption));
  setWindowIcon(programIcon());
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(qtFont(FontRole::Window));
  // The controls keep their places in a client area of the size the layout
  // has; the menu bar sits above it, and the window grows by its height.
  client_ = new QWidget(this);
  createControls();
  createMenus();
  const QSize client(pixelsOf(kClientWidthTwips), pixelsOf(kClientHeightTwips));
  client_->setGeometry(QRect(QPoint(0, menuBar_->height()), client));
  setFixedSize(client + QSize(0, menuBar_->height()));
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
  for (const ControlDescription& row : kWindowControls) {
    QWidget* made = widgetFor(row, std::string_view(row.parent).empty() ? client_ : control<QWidget>(row.parent));
    made->setObjectName(QLatin1String(row.name));
    made->setGeometry(pixelRect(row.twips));
    if (row.font != FontRole::Window) made->setFont(qtFont(row.font));
  }
  for (const LineDescription& described : kWindowLines) {
    auto* line = new QFrame(control<QWidget>(described.parent));
    line->setObjectName(QLatin1String(described.name));
    line->setGeometry(pixelsOf(described.x), pixelsOf(described.top), 1,
                      pixelsOf(described.bottom) - pixelsOf(described.top));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
  }
  // Only now: controls made under a frame that already has a style sheet get the
  // application's font instead of the window's.
  control<QGroupBox>("Frame2")->setStyleSheet(QString::fromLatin1(kFrameLook));

  SS_ = control<QListWidget>("SS");
  BSP_ = control<QListWidget>("BSP");
  Ar_Edit_ = control<QPlainTextEdit>("Ar_Edit");
  mapname_ = control<QLineEdit>("mapname");
  mapdes_ = control<QLineEdit>("mapdes");
  gametype_ = control<QLineEdit>("gametype");
  SS_Ex_ = control<QLabel>("SS_Ex");
  OverW_ = control<QCheckBox>("OverW");
  Pack_Custom_ = control<QCheckBox>("Pack_Custom");
  for (std::size_t option = 0; option < options_.size(); ++option) {
    options_[option] = control<QRadioButton>(("Option" + std::to_string(option + 1)).c_str());
  }
  Debug_Out_ = control<QListWidget>("Debug_Out");

  // Enter presses the focused button, as on the desktop the window was drawn
  // for; outside a dialog Qt leaves that to the space bar alone.
  for (auto* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

  const auto onClick = [this](const char* button, Handler handler) {
    connect(control<QPushButton>(button), &QPushButton::clicked, this,
            [this, handler] { (handlers_.get()->*handler)(); });
  };
  onClick("BSP_Pick", &WindowHandlers::BSP_Pick_Click);
  onClick("SS_Pick", &WindowHandlers::SS_Pick_Click);
  onClick("Make_Script", &WindowHandlers::Make_Script_Click);
  onClick("Build_OK", &WindowHandlers::Build_OK_Click);
  onClick("Open_P", &WindowHandlers::Open_P_Click);
  onClick("sAve_P", &WindowHandlers::sAve_P_Click);
  connect(control<QPushButton>("Close_PK3"), &QPushButton::clicked, this, &Form1::exitClicked);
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
  item(game, "Open_Check_Page", "&Open the check's page", {}, &WindowHandlers::Open_Check_Page_Click);
  menuBar_->setGeometry(0, 0, pixelsOf(kClientWidthTwips), menuBar_->sizeHint().height());
}

void Form1::exitClicked() {
  if (handlers_->exitAsked()) QCoreApplication::quit();
}

// The controls that take the focus, in their places in the keyboard order.
void Form1::setTabOrder() {
  std::vector<const ControlDescription*> order;
  for (const ControlDescription& row : kWindowControls) {
    if (takesFocus(row.kind)) order.push_back(&row);
  }
  std::ranges::sort(order, {}, &ControlDescription::tab);
  for (std::size_t next = 1; next < order.size(); ++next) {
    QWidget::setTabOrder(control<QWidget>(order[next - 1]->name), control<QWidget>(order[next]->name));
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

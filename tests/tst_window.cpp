// The window after start-up, its fixed controls, and the activity log.
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>
#include <map>

#include "shell/DebugOutLog.h"
#include "shell/Pictures.h"
#include "support/TestWindow.h"
#include "window/WindowLayout.h"

namespace {

// The Qt class each kind of control is drawn with.
const char* qtClassOf(ControlKind kind) {
  // Label and Picture share QLabel, and FileList and Log share QListWidget, so the class name
  // alone does not tell those kinds apart.
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::Picture:
      return "QLabel";
    case ControlKind::PushButton:
      return "QPushButton";
    case ControlKind::FileList:
    case ControlKind::Log:
      return "QListWidget";
    case ControlKind::Editor:
      return "QPlainTextEdit";
    case ControlKind::Field:
      return "QLineEdit";
    case ControlKind::CheckBox:
      return "QCheckBox";
    case ControlKind::Option:
      return "QRadioButton";
    case ControlKind::Frame:
      return "QGroupBox";
  }
  // A value outside the listed kinds gives "", which matches no class name, so its comparison
  // fails.
  return "";
}

// The layout's twips go through pixelsOf, and the result is put into QRect's left, top, width and
// height order.
QRect pixelRect(const TwipsRect& twips) {
  const PixelRect pixels = pixelsOf(twips);
  return {pixels.left, pixels.top, pixels.width, pixels.height};
}

// Buttons are tried first, which covers push, check and radio buttons alike. A non-empty list
// gives "<items>", so the log filled at start-up compares with a fixed string, and an empty list
// gives an empty text.
QString textOf(const QWidget* control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* field = qobject_cast<const QLineEdit*>(control)) return field->text();
  if (auto* editor = qobject_cast<const QPlainTextEdit*>(control)) return editor->toPlainText();
  if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
  if (auto* list = qobject_cast<const QListWidget*>(control)) return list->count() == 0 ? QString() : "<items>";
  return {};
}

// The pixels are compared as images, so any pixmap that draws the same placeholder counts.
bool showsPlaceholder(const QLabel* preview) {
  return preview->pixmap().toImage() == placeholderPicture().toImage();
}

// The names of the controls in the client area (below the menu bar) and in its one frame.
QStringList controlNames(const QWidget& form) {
  // Frame2's parent is the client area. The direct children of both it and the frame are gathered,
  // then sorted, so creation order does not matter.
  QStringList names;
  const auto* frame = form.findChild<QWidget*>(QStringLiteral("Frame2"));
  for (const QWidget* parent : {static_cast<const QWidget*>(frame->parentWidget()), frame}) {
    for (const QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      names << control->objectName();
    }
  }
  names.sort();
  return names;
}

// Whether a control's left part looks the same as when its text holds only its
// start: then the start of a long text is what the user sees.
bool showsTheStart(QWidget* drawn, const std::function<void()>& keepOnlyTheStart) {
  QApplication::processEvents();  // item views lay out later
  // The grab happens before the text is shortened. Both grabs must be the same size, which also
  // proves the control did not resize.
  const QImage shown = drawn->grab().toImage();
  keepOnlyTheStart();
  QApplication::processEvents();
  const QImage start = drawn->grab().toImage();
  // Only a 40-pixel strip at the left is compared: the part that shows the text's start.
  const QRect leftPart(0, 0, 40, start.height());
  return shown.size() == start.size() && shown.copy(leftPart) == start.copy(leftPart);
}

// The style option is built from the button and its text, so the style gives the sub-element
// rectangles it uses when drawing this button.
QRect styleRect(const QRadioButton& option, QStyle::SubElement element) {
  QStyleOptionButton look;
  look.initFrom(&option);
  look.text = option.text();
  return option.style()->subElementRect(element, &look, &option);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The client area is measured as Frame2's parent and must have the layout's size. Equal minimum
  // and maximum sizes mean the window cannot be resized.
  void controlsSitWhereTheLayoutPutsThem() {
    TestWindow window;
    QCOMPARE(window.get<QWidget>("Frame2")->parentWidget()->size(),
             QSize(pixelsOf(kClientWidthTwips), pixelsOf(kClientHeightTwips)));
    QCOMPARE(window.form->minimumSize(), window.form->maximumSize());
    QStringList names;
    // Every row of kWindowControls is checked on its own: Qt class, text, parent, geometry, font,
    // ticked state, and that it is enabled and not hidden.
    for (const ControlDescription& expected : kWindowControls) {
      const QWidget* control = window.get<QWidget>(expected.name);
      names << QString::fromLatin1(expected.name);
      QCOMPARE(control->metaObject()->className(), qtClassOf(expected.kind));
      // Start-up fills the log with its banner.
      const QString text = expected.kind == ControlKind::Log ? "<items>" : QString::fromUtf8(expected.text);
      QCOMPARE(textOf(control), text);
      QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
      QCOMPARE(control->geometry(), pixelRect(expected.twips));
      const FontDescription font = fontOf(expected.font);
      QCOMPARE(control->font().bold(), font.bold);
      QCOMPARE(control->font().pointSizeF(), font.points);
      QCOMPARE(control->font().families().first(), QString::fromLatin1(font.face));
      // Controls in the Window font role must carry exactly the form's font, not just the same
      // face and size.
      if (expected.font == FontRole::Window) QCOMPARE(control->font(), window.form->font());
      // Push buttons are buttons too; for those that cannot be checked, isChecked is false, so a
      // row for one must not be ticked.
      if (auto* button = qobject_cast<const QAbstractButton*>(control)) QCOMPARE(button->isChecked(), expected.ticked);
      QVERIFY2(control->isEnabled() && !control->isHidden(), expected.name);
    }
    for (const LineDescription& expected : kWindowLines) {
      const QWidget* line = window.get<QWidget>(expected.name);
      names << QString::fromLatin1(expected.name);
      // Each line is a QFrame one pixel wide. Its height is the difference of its two ends, each
      // converted to pixels on its own.
      QCOMPARE(line->metaObject()->className(), "QFrame");
      QCOMPARE(line->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
      QCOMPARE(line->geometry(), QRect(pixelsOf(expected.x), pixelsOf(expected.top), 1,
                                       pixelsOf(expected.bottom) - pixelsOf(expected.top)));
    }
    names.sort();
    // Both tables' names together must equal the actual children exactly, so a control with no
    // row, or a row with no control, fails here.
    QCOMPARE(controlNames(*window.form), names);  // and the file dialog, which has no place on the window
    // The window offers neither maximise nor minimise, in line with its fixed size.
    QVERIFY(!window.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  }

  // The frame's border, caption and inside are computed as the style draws them for a one-pixel
  // frame with both border and caption shown.
  void optionsCaptionSitsOnTheBorderAboveEveryControl() {
    TestWindow window;
    window.form->show();
    const auto* frame = window.get<QGroupBox>("Frame2");
    QStyleOptionGroupBox look;
    look.initFrom(frame);
    look.text = frame->title();
    look.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    look.lineWidth = 1;
    const auto part = [&](QStyle::SubControl subControl) {
      return frame->style()->subControlRect(QStyle::CC_GroupBox, &look, subControl, frame);
    };
    const QRect border = part(QStyle::SC_GroupBoxFrame);
    const QRect caption = part(QStyle::SC_GroupBoxLabel);
    const QRect inside = part(QStyle::SC_GroupBoxContents);
    // The caption begins above the border line and ends below it, so the line runs through the
    // caption.
    QVERIFY(caption.top() < border.top() && border.top() < caption.bottom());
    for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QVERIFY2(inside.contains(control->geometry()), qPrintable(control->objectName()));
      QVERIFY2(!caption.intersects(control->geometry()), qPrintable(control->objectName()));
    }
  }

  // Options are stepped by three: 1 is followed by 4 and 4 by 7. Options 7 to 9 have no column to
  // their right, so they are measured against Line2.
  void optionCaptionsStayClearOfTheNextColumn() {
    TestWindow window;
    window.form->show();
    const QWidget* rightLine = window.get<QWidget>("Line2");
    for (int option = 1; option <= 9; ++option) {
      const auto* button = window.get<QRadioButton>(qPrintable("Option" + QString::number(option)));
      const QRect contents = styleRect(*button, QStyle::SE_RadioButtonContents);
      // The caption's drawn width, in the button's own font, must fit inside the contents
      // rectangle.
      const int captionWidth = button->fontMetrics().horizontalAdvance(button->text());
      QVERIFY2(captionWidth <= contents.width(), qPrintable(button->text()));
      // The caption ends at the button's x, plus the contents' x inside the button, plus the
      // caption's width.
      const int captionEnd = button->x() + contents.x() + captionWidth;
      // A clear gap of three pixels before what stands to the right.
      int nextLeft = rightLine->x();
      if (option <= 6) {
        const auto* next = window.get<QRadioButton>(qPrintable("Option" + QString::number(option + 3)));
        // The next column begins where its round indicator is drawn, not at the widget's left
        // edge.
        nextLeft = next->x() + styleRect(*next, QStyle::SE_RadioButtonIndicator).x();
      }
      QVERIFY2(captionEnd + 3 <= nextLeft, qPrintable(button->text()));
    }
  }

  // Each row gives a list's name, the button that fills it, and the file extension to pick.
  void longPathsShowTheirStart_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("extension");
    QTest::newRow("screenshot") << "SS"
                                << "SS_Pick"
                                << ".jpg";
    QTest::newRow("map") << "BSP"
                         << "BSP_Pick"
                         << ".bsp";
  }
  void longPathsShowTheirStart() {
    QFETCH(QString, list);
    QFETCH(QString, pick);
    QFETCH(QString, extension);
    TestWindow window;
    window.form->show();
    // The name is 45 characters long. The folder loop stops at 160 characters, and right(200) cuts
    // the first five of the joined 205, so the path is exactly 200 characters.
    const QString name = QStringLiteral("a_map_whose_name_is_longer_than_its_field") + extension;
    QString path = QStringLiteral("/home/mapper/");
    while (path.size() < 200 - name.size()) path += QStringLiteral("folder/");
    path = (path + name).right(200);
    path[0] = QLatin1Char('/');
    // The scripted picker hands back this path when the pick button opens it.
    window.picker->answer(path.toStdString());
    window.click(qPrintable(pick));

    auto* shown = window.get<QListWidget>(qPrintable(list));
    QCOMPARE(shown->item(0)->text(), path);
    // The left 40 pixels must look as they do when only the first 30 characters are shown, so the
    // list shows the path's start.
    QVERIFY(showsTheStart(shown->viewport(), [&] { shown->item(0)->setText(path.left(30)); }));
    // The path is cut where the list ends rather than made scrollable.
    QVERIFY(!shown->horizontalScrollBar()->isVisible());
    auto* mapname = window.get<QLineEdit>("mapname");
    // Picking a map also fills mapname; its field must likewise show its start, checked against
    // its first 12 characters.
    if (list == "BSP") QVERIFY(showsTheStart(mapname, [&] { mapname->setText(mapname->text().left(12)); }));
    // The log lines that name the path are cut too, not scrolled.
    QVERIFY(!window.get<QListWidget>("Debug_Out")->horizontalScrollBar()->isVisible());
  }

  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("Return on Write arena file") << "Make_Script" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on Make PK3") << "Build_OK" << int(Qt::Key_Enter);
    QTest::newRow("Return on Set") << "BSP_Pick" << int(Qt::Key_Return);
  }
  void enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    TestWindow window;
    window.form->show();
    // Waiting until the window is active lets focus and key presses reach the button.
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    auto* focused = window.get<QPushButton>(qPrintable(button));
    focused->setFocus();
    QVERIFY(focused->hasFocus());
    int presses = 0;
    QObject::connect(focused, &QPushButton::clicked, [&] { ++presses; });
    // The key goes to whatever widget holds focus, and it must click the focused button exactly
    // once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(presses, 1);
  }

  void windowFrameIsCentredOnTheScreen() {
    TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    // A frame drawn by the platform makes the check below measure the outer frame, not only the
    // client area.
    QVERIFY(window.form->frameGeometry() != window.form->geometry());  // the platform draws a frame
    // The frame's centre is compared with the centre of the screen's available area, which leaves
    // out areas the system reserves.
    QCOMPARE(window.form->frameGeometry().center(), window.form->screen()->availableGeometry().center());
  }

  void startUpShowsBannerPlaceholderAndInitialState() {
    TestWindow window;
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU)"));
    const QStringList log = window.log();
    QCOMPARE(log.size(), 7);
    QCOMPARE(log.first(), QString(114, QLatin1Char('-')));
    QCOMPARE(log.last(), QString(114, QLatin1Char('-')));
    QVERIFY(log[1].startsWith("Cratewright 1.00"));
    QVERIFY(log[5].contains("libzip"));
    QCOMPARE(window.get<QListWidget>("Debug_Out")->currentRow(), 6);
    QVERIFY(window.get<QRadioButton>("Option1")->isChecked());
    for (const char* name : {"Option2", "Option3", "Option4", "Option5", "Option6", "Option7", "Option8", "Option9"}) {
      QVERIFY2(!window.get<QRadioButton>(name)->isChecked(), name);
    }
    QVERIFY(!window.get<QCheckBox>("OverW")->isChecked());
    const auto* preview = window.get<QLabel>("SS_Ex");
    QVERIFY(showsPlaceholder(preview));
    // The placeholder is 160 by 134 and is drawn scaled to the label.
    QCOMPARE(preview->pixmap().size(), QSize(160, 134));
    QVERIFY(preview->hasScaledContents());
    const QList<QSize> iconSizes = window.form->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)));
    QCOMPARE(window.form->state().App_Dir, window.appDir.path().toStdString());
    QVERIFY(window.form->state().BSP_File.empty() && window.form->state().SS_File.empty());
    QVERIFY(window.form->state().Work_Name.empty());
    // The App_Dir folder must stay empty.
    QVERIFY(QDir(window.appDir.path()).isEmpty());  // start-up writes nothing
  }

  void programFolderIsTheExecutablesNotTheWorkingFolder() {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The working folder is changed only while the form is built and restored before any check. A
    // failing comparison returns early, so restoring first keeps the later tests in the original
    // folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    Form1 form({std::make_unique<ScriptedPicker>(), nullptr, nullptr, nullptr});
    QDir::setCurrent(before);
    // App_Dir must be the test executable's folder, even though the working folder was elsewhere.
    QCOMPARE(QString::fromStdString(form.state().App_Dir), QStringLiteral(TEST_BINARY_DIR));
  }

  // The expected order is the tab number of each focus-taking row, sorted by std::map; when two
  // rows share a tab number, the later row wins. The walk goes round the focus chain until it
  // returns to the first control, keeping only listed names.
  void tabOrderFollowsTheLayout() {
    TestWindow window;
    std::map<int, QString> places;
    for (const ControlDescription& row : kWindowControls) {
      if (takesFocus(row.kind)) places[row.tab] = QString::fromLatin1(row.name);
    }
    QStringList expected;
    for (const auto& [place, name] : places) expected << name;
    QStringList chain;
    QWidget* control = window.get<QWidget>(qPrintable(expected.first()));
    do {
      if (expected.contains(control->objectName())) chain << control->objectName();
      control = control->nextInFocusChain();
    } while (control != window.get<QWidget>(qPrintable(expected.first())));
    QCOMPARE(chain, expected);
  }

  // One option is ticked at a time. Ticking options or OverW logs nothing, leaves the title as it
  // was and writes nothing.
  void optionsAreOneSilentGroup() {
    TestWindow window;
    window.click("Option7");
    QVERIFY(window.get<QRadioButton>("Option7")->isChecked());
    QVERIFY(!window.get<QRadioButton>("Option1")->isChecked());
    window.click("Option3");
    QVERIFY(!window.get<QRadioButton>("Option7")->isChecked());
    window.click("OverW");
    QCOMPARE(window.log().size(), 7);
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Cratewright (ZOVU)"));
    QVERIFY(QDir(window.appDir.path()).isEmpty());
  }

  void exitOrClosingEndsTheProgramWithoutLoggingOrWriting_data() {
    QTest::addColumn<bool>("pressExit");
    QTest::newRow("Exit pressed") << true;
    QTest::newRow("window closed") << false;
  }
  void exitOrClosingEndsTheProgramWithoutLoggingOrWriting() {
    QFETCH(bool, pressExit);
    TestWindow window;
    window.form->show();
    window.get<QPlainTextEdit>("Ar_Edit")->setPlainText("unsaved work");
    // Posted with a zero delay, the click or close runs inside exec's event loop. void(...) gives
    // both branches of ?: the same type.
    QTimer::singleShot(0, [&] { pressExit ? window.click("Close_PK3") : void(window.form->close()); });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });  // guard against a hang only
    // exec must return 0. The 20-second guard would return 99 and fail this comparison instead of
    // hanging.
    QCOMPARE(QApplication::exec(), 0);
    // Even with unsaved text in the editor, quitting adds no log line and writes no file.
    QCOMPARE(window.log().size(), 7);
    QVERIFY(QDir(window.appDir.path()).isEmpty());
  }

  // A bare list is used, with no window. An empty line, a repeated line and the separator each go
  // in unchanged, and each becomes the current row and the only selection.
  void debAppendsExactTextAndKeepsTheNewestSelected() {
    QListWidget list;
    DebugOutLog log(list);
    const std::string separator(114, '-');
    for (const std::string& line : {std::string(), std::string("same"), std::string("same"), separator}) {
      log.Deb(line);
      QCOMPARE(list.currentRow(), list.count() - 1);
      QCOMPARE(list.selectedItems().size(), 1);
      QCOMPARE(list.selectedItems().first()->text(), QString::fromStdString(line));
    }
    QCOMPARE(list.count(), 4);
    list.setCurrentRow(0);  // the user looks at an old line
    log.Deb("newest");
    // Row 0 was chosen by hand, yet the new line still takes the current row, 4.
    QCOMPARE(list.currentRow(), 4);
  }

  void newestLogLineIsScrolledIntoView() {
    TestWindow window;
    window.form->show();
    auto* list = window.get<QListWidget>("Debug_Out");
    list->scrollToTop();
    for (int line = 0; line < 50; ++line) window.click("Make_Script");
    // A maximum above zero proves the list overflows, so landing on the maximum is a real scroll.
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
  }

  void logKeepsWorkingPastSixteenBitCounts() {
    QListWidget list;
    // Uniform item sizes let the view skip measuring each item, which keeps 40,000 additions
    // quick.
    list.setUniformItemSizes(true);
    DebugOutLog log(list);
    // 40,000 lines pass 32,767, the largest signed 16-bit count.
    for (int line = 0; line < 40000; ++line) log.Deb("line " + std::to_string(line));
    QCOMPARE(list.count(), 40000);
    QCOMPARE(list.currentRow(), 39999);
    QCOMPARE(list.currentItem()->text(), QStringLiteral("line 39999"));
  }

  // The log can be copied, selected lines or all of them, and a line too long
  // for the list reads whole as its tooltip; the list keeps its place and size.
  void logLinesCanBeCopiedAndReadWhole() {
    TestWindow window;
    window.form->show();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    auto* list = window.get<QListWidget>("Debug_Out");
    const QRect place = list->geometry();
    window.click("Make_Script");
    const QString longLine = QString(300, QLatin1Char('x'));
    // A second DebugOutLog on the same list appends a line that is far too long for the list's
    // width.
    DebugOutLog(*list).Deb(longLine.toStdString());
    const QStringList log = window.log();

    list->item(1)->setSelected(true);  // with the newest, which the log selects
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), log[1] + "\n" + longLine);
    QStringList menu;
    for (QAction* action : list->actions()) menu << action->text();
    QCOMPARE(menu, QStringList({"Copy", "Copy all"}));
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The second action, "Copy all", copies every line, whether selected or not.
    list->actions()[1]->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), log.join("\n"));

    list->scrollToBottom();
    QApplication::processEvents();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // A tooltip request is sent at the centre of the last line, as hovering would send it. The
    // tooltip must hold the whole 300-character line.
    QHelpEvent help(QEvent::ToolTip, last.center(), list->viewport()->mapToGlobal(last.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QVERIFY2(QToolTip::text().contains(longLine), qPrintable(QToolTip::text()));
    // Neither copying nor the tooltip may move or resize the list.
    QCOMPARE(list->geometry(), place);
  }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"

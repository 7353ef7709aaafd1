// The shell on the real widgets: menu, toolbar, status bar, prompts, About, command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include "app/dialogs/aboutdlg.h"
#include "app/docks/curvedatapanel.h"
#include "app/keylocks.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "modaldriver.h"
#include "view/commands.h"

namespace lom {
namespace {

using test::ModalDriver;

// Starts the real application with an empty command line and works its main window as a user
// would, through actions, keys and mouse events, then reads the result back from the widgets.
// Small helpers turn the menu bar, a menu letter or a tooltip into text, so that whole menus and
// toolbars compare against written-out lists. Dialogs opened on the way are answered by a
// ModalDriver that must be set up before the command runs. The last tests need no window: they
// check the settings' location, the recent files, the command line and the keyboard locks.
struct FrameFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

// One line per popup: "title: item|item|-|item", "-" for a separator, "[x]" or "[ ]" in
// front of checkable items with their state.
QStringList MenuTree(QMenuBar& bar) {
    QStringList lines;
    // Every action on the bar must own a menu, since it is used unchecked here.
    for (QAction* popup : bar.actions()) {
        QStringList items;
        for (QAction* a : popup->menu()->actions()) {
            if (a->isSeparator()) {
                items << "-";
                continue;
            }
            const QString check = a->isCheckable() ? (a->isChecked() ? "[x]" : "[ ]") : "";
            // The text keeps its ampersand and, after a tab, its shortcut, so a change to either
            // shows up. The checked toolbar item, for example, gives "[x]&Toolbar".
            items << check + a->text();
        }
        lines << popup->text() + ": " + items.join('|');
    }
    return lines;
}

TEST_F(FrameFixture, MenuHasEveryItemInOrderWithItsCheckMarks) {
    // This list has to change together with the menus: a new, moved or renamed item, a different
    // shortcut or another starting check mark makes the comparison below fail.
    const QStringList expected = {
        "&File: &New\tCtrl+N|&Open\tCtrl+O|&Import...|&Save\tCtrl+S|Save &As\tCtrl+Shift+S|"
        "&Export as EPS|Export as SV&G...|Export as P&DF...|Expor&t as PNG...|Export as DX&F...|-|"
        "&Print...\tCtrl+P|Print Pre&view|P&rint Setup...|-|E&xit\tCtrl+Q",
        "&Edit: &Undo\tCtrl+Z|&Redo\tCtrl+Shift+Z|-|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|"
        "&Delete Curve\tDel",
        "&New curve: [ ]&Interpolation\tCtrl+1|[ ]&Bezier\tCtrl+2|[ ]B-&spline\tCtrl+3|"
        "[ ]&Roeschel\tCtrl+4|[ ]&NURBS\tCtrl+5",
        "&Modify Curve: [ ]&Settings\tF2|[ ]Drag &point\tF3|[ ]&Drag curve\tF4|"
        "[ ]Change &weight\tF5|[ ]D&uplicate curve\tF7|[ ]&Continue Bezier curve\tF8|"
        "[ ]D&elete curve\tF9",
        "&Curve: &Split at Parameter...|&Raise Degree|&To Bezier Pieces|-|To &NURBS|"
        "[ ]Insert &Knot|Re&fine Knots|[ ]Remo&ve Knot...|Simp&lify...",
        "&Drawing: &Refresh|[x]&Control polygons|[ ]&Grid",
        "&View: [x]&Toolbar|[x]&Status Bar|[x]S&mooth lines|[x]C&urve Data|[ ]Curvature Com&b|"
        "Comb S&ettings...|[ ]Continuity Mar&ks|[ ]Curvature &Readout|"
        "[ ]Curvature &Plot|[ ]Co&nstruction|[ ]Basis &Functions|[ ]Compare Parametri&zations|-|"
        "Zoom &In\tCtrl++|Zoom &Out\tCtrl+-|&Actual Size\tCtrl+0|Fit S&heet\tCtrl+Shift+H|"
        "Fit &Drawing\tCtrl+Shift+D|-|&Calibrate Screen...",
        "&Info: &About lom...",
    };
    EXPECT_EQ(MenuTree(*frame->menuBar()), expected);
    // Read from the native window's handle, which exists because SetUp has shown the frame, so
    // this is the title handed to the window system.
    EXPECT_EQ(frame->windowHandle()->title(), "Untitled - lom");
    EXPECT_FALSE(frame->Action(cmd::kEditUndo)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kEditRedo)->isEnabled());
    // Nothing is selected in a new drawing.
    EXPECT_FALSE(frame->Action(cmd::kEditCut)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kEditCopy)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kEditClear)->isEnabled());
    // Pasting needs no selection, unlike the three commands above.
    EXPECT_TRUE(frame->Action(cmd::kEditPaste)->isEnabled());
}

// The letter after '&' in a menu text, lower case; 0 for none.
QChar Mnemonic(const QString& text) {
    // The shortcut after the tab is cut off first: "Save &As\tCtrl+Shift+S" becomes "Save &As",
    // and the result is 'a'.
    const QString shown = text.section('\t', 0, 0);
    // Stops one short of the end, so an ampersand in last place has no letter and is never read
    // past.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] != '&') continue;
        // A doubled ampersand is Qt's way to show a real one. Both characters are skipped, or the
        // second would be taken for the mark of the letter after it.
        if (shown[i + 1] == '&') {
            ++i;
            continue;
        }
        return shown[i + 1].toLower();
    }
    return QChar();
}

// Every menu and every item in it can be reached by its own letter, also with a file in the
// Undo and Delete items saying whatever they say at the time.
TEST_F(FrameFixture, EveryMenuAndItemHasAMnemonicOfItsOwn) {
    // Two rounds, the second with the focus in the data panel's table, because item texts may
    // depend on where the focus is.
    for (const bool panelFocus : {false, true}) {
        if (panelFocus) frame->DataPanel().Table().setFocus();
        QCoreApplication::processEvents();
        const auto check = [](QMenu& menu, const QString& where) {
            // A new set for each menu: letters have to differ within one menu only, so two menus
            // may share one.
            QSet<QChar> seen;
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                const QChar m = Mnemonic(a->text());
                EXPECT_FALSE(m.isNull()) << (where + " > " + a->text()).toStdString();
                EXPECT_FALSE(seen.contains(m)) << (where + " > " + a->text()).toStdString();
                seen.insert(m);
            }
        };
        // Collects the bar's entries in a menu so that the same check can run on them. Adding an
        // action does not hand over its ownership, so the bar's entries outlive this menu.
        QMenu top;
        for (QAction* popup : frame->menuBar()->actions()) top.addAction(popup);
        check(top, "menu bar");
        for (QAction* popup : frame->menuBar()->actions()) {
            // Sent by hand in place of opening the menu, so that whatever is brought up to date on
            // opening is current before the texts are checked.
            emit popup->menu()->aboutToShow();
            check(*popup->menu(), popup->text());
        }
    }
}

TEST_F(FrameFixture, CheckMarksFollowTheToggles) {
    QAction* polygons = frame->Action(cmd::kControlPolygons);
    // Control polygons start switched on, so the first trigger clears the mark; the grid below
    // starts switched off.
    polygons->trigger();
    EXPECT_FALSE(polygons->isChecked());
    polygons->trigger();
    EXPECT_TRUE(polygons->isChecked());
    QAction* grid = frame->Action(cmd::kGrid);
    grid->trigger();
    EXPECT_TRUE(grid->isChecked());

    QAction* toolbar = frame->Action(cmd::kViewToolbar);
    toolbar->trigger();
    EXPECT_TRUE(frame->ToolBar().isHidden());
    EXPECT_FALSE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(frame->ToolBar().isHidden());
    EXPECT_TRUE(toolbar->isChecked());

    QAction* status = frame->Action(cmd::kViewStatusBar);
    status->trigger();
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(status->isChecked());
    // Hidden some other way (the toolbar's own context menu): the mark follows on opening.
    frame->statusBar()->show();
    emit frame->menuBar()->actions()[4]->menu()->aboutToShow();
    EXPECT_TRUE(status->isChecked());
}

// The tooltip a button shows when the mouse rests on it; empty when it shows none.
QString ShownToolTip(QWidget& button) {
    QToolTip::hideText();
    const QPoint at = button.rect().center();
    // The event needs the position twice, in the button's own coordinates and on the screen, where
    // the tip is placed.
    QHelpEvent help(QEvent::ToolTip, at, button.mapToGlobal(at));
    // sendEvent delivers the event before it returns, so the tip can be read at once without
    // waiting for the hover delay.
    QApplication::sendEvent(&button, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown;
}

TEST_F(FrameFixture, ToolbarHasSevenEntriesAndOnlyPromptsWithATipShowOne) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The seven entries are five buttons and two separators.
    QStringList entries;
    for (QAction* a : frame->ToolBar().actions()) {
        if (a->isSeparator()) {
            entries << "-";
            continue;
        }
        QWidget* button = frame->ToolBar().widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        // Text and tip are joined by a slash, and nothing after the slash means no tip:
        // "&Open\tCtrl+O/" against "&Print...\tCtrl+P/Print".
        entries << a->text() + "/" + ShownToolTip(*button);
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    // "Start a new drawing;", "Open a drawing;" and "Save drawing;" name no tooltip.
    EXPECT_EQ(entries, QStringList({"&New\tCtrl+N/", "&Open\tCtrl+O/", "&Save\tCtrl+S/", "-",
                                    "&Print...\tCtrl+P/Print", "-", "&About lom.../About"}));
}

TEST_F(FrameFixture, StatusBarShowsReadyAndTheThreeIndicators) {
    EXPECT_EQ(frame->ReadyLabel().text(), "Ready");
    EXPECT_TRUE(frame->ReadyLabel().isVisible());
    QStringList indicators;
    for (const char* name : {"capIndicator", "numIndicator", "scrollIndicator"}) {
        auto* label = frame->statusBar()->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->isVisible());
        // The names are read from this property and not from the label's text, so the status bar
        // has to keep setting it.
        indicators << label->property("indicatorText").toString();
    }
    EXPECT_EQ(indicators, QStringList({"CAP", "NUM", "SCRL"}));
}

TEST_F(FrameFixture, HighlightedItemsShowTheirPromptAndReadyComesBack) {
    // The prompts are compared letter for letter, including the semicolon at the end of "Save
    // drawing;". The grid has no prompt, and highlighting it must leave the message empty.
    const std::pair<int, const char*> cases[] = {
        {cmd::kSettings, "Click on the curve for which you want to change the settings!"},
        {cmd::kNewBSpline,
         "Give in the control points of a new B-spline curve by left clicking and and finish up "
         "the series by a right click!"},
        {cmd::kContinueBezier, "Click on the end point of a Bezier curve"},
        {cmd::kFileSave, "Save drawing;"},
        {cmd::kPrint, "Print the active document"},
        {cmd::kAppExit, "Quit the application; prompts to save documents"},
        {cmd::kViewStatusBar, "Show or hide the status bar"},
        {cmd::kControlPolygons, "Switch all control polygons on/off"},
        {cmd::kGrid, ""},
    };
    QStatusBar* bar = frame->statusBar();
    for (const auto& [command, prompt] : cases) {
        QAction* action = frame->Action(command);
        ASSERT_NE(action, nullptr) << command;
        // Open the item's menu and highlight the item, as the keyboard or mouse would.
        QMenu* menu = nullptr;
        for (QAction* popup : frame->menuBar()->actions())
            if (popup->menu()->actions().contains(action)) menu = popup->menu();
        // Each command listed above must therefore sit directly in one of the bar's menus; an item
        // in a submenu would not be found.
        ASSERT_NE(menu, nullptr) << command;
        // Making the entry active opens its menu. The wait that follows matters, since the item is
        // to be highlighted in a menu that is really on the screen.
        frame->menuBar()->setActiveAction(menu->menuAction());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(action);
        EXPECT_EQ(bar->currentMessage(), prompt) << command;
        menu->hide();
        frame->menuBar()->setActiveAction(nullptr);
        // A temporary message hides the ordinary labels of a QStatusBar. Clearing it brings Ready
        // back and keeps one item's prompt from being taken for the next one's.
        bar->clearMessage();
        EXPECT_TRUE(frame->ReadyLabel().isVisible());
    }
}

TEST_F(FrameFixture, HoveringAToolbarButtonShowsItsPrompt) {
    auto* button =
        qobject_cast<QToolButton*>(frame->ToolBar().widgetForAction(frame->Action(cmd::kFileOpen)));
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    // Gives the event loop a moment to deliver the mouse move and the hover that follows from it.
    QTest::qWait(20);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Open a drawing;");
}

TEST_F(FrameFixture, AboutBoxNamesTheVersion) {
    QString title, text;
    ModalDriver driver;
    // The dialog can be relied on only while it is open, so its texts are copied into locals here
    // and compared after it has closed.
    driver.Expect<CAboutDlg>([&](CAboutDlg& about) {
        title = about.windowTitle();
        text = about.findChild<QLabel*>("versionLabel")->text();
        EXPECT_FALSE(about.findChild<QLabel*>("iconLabel")->pixmap().isNull());
        ModalDriver::Click(about.findChild<QPushButton*>("okButton"));
    });
    frame->Action(cmd::kAppAbout)->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, "About lom");
    // The version is written out here and has to be raised together with the one in the dialog.
    EXPECT_EQ(text, "Lom Version 4.0");
}

TEST_F(FrameFixture, CtrlPOpensThePrintDialog) {
    ModalDriver driver;
    driver.Expect<QPrintDialog>([](QPrintDialog& d) {
        QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
    });
    // A window's shortcuts fire only while it is active.
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(driver.Done());
}

// The keys live in QShortcut objects below the frame. The key in a menu text is only a label, so a
// key can exist that no menu mentions, such as Ctrl+Y.
TEST_F(FrameFixture, AcceleratorTableHasOnlyKeysWithACommand) {
    QStringList keys;
    // The search goes through all descendants, so a shortcut added to a dock or another child
    // widget has to be listed here too.
    for (QShortcut* shortcut : frame->findChildren<QShortcut*>())
        keys << shortcut->key().toString(QKeySequence::PortableText);
    // The order in which the shortcuts are found does not matter, so both lists are sorted.
    // Duplicates stay in, and a key registered twice makes the lists differ.
    keys.sort();
    QStringList expected;
    // Some commands answer to two keys, for example cutting to Ctrl+X and Shift+Delete, while the
    // menu shows only the first.
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_N),
                                  QKeySequence(Qt::CTRL | Qt::Key_O),
                                  QKeySequence(Qt::CTRL | Qt::Key_S),
                                  QKeySequence(Qt::CTRL | Qt::Key_P),
                                  QKeySequence(Qt::CTRL | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                  QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                  QKeySequence(Qt::CTRL | Qt::Key_Minus),
                                  QKeySequence(Qt::CTRL | Qt::Key_0),
                                  QKeySequence(Qt::CTRL | Qt::Key_X),
                                  QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                                  QKeySequence(Qt::CTRL | Qt::Key_C),
                                  QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                  QKeySequence(Qt::CTRL | Qt::Key_V),
                                  QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                                  QKeySequence(Qt::Key_Delete),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                  QKeySequence(Qt::CTRL | Qt::Key_Q),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                                  QKeySequence(Qt::CTRL | Qt::Key_1),
                                  QKeySequence(Qt::CTRL | Qt::Key_2),
                                  QKeySequence(Qt::CTRL | Qt::Key_3),
                                  QKeySequence(Qt::CTRL | Qt::Key_4),
                                  QKeySequence(Qt::CTRL | Qt::Key_5),
                                  QKeySequence(Qt::Key_F2),
                                  QKeySequence(Qt::Key_F3),
                                  QKeySequence(Qt::Key_F4),
                                  QKeySequence(Qt::Key_F5),
                                  QKeySequence(Qt::Key_F7),
                                  QKeySequence(Qt::Key_F8),
                                  QKeySequence(Qt::Key_F9)})
        expected << k.toString(QKeySequence::PortableText);
    expected.sort();
    EXPECT_EQ(keys, expected);
}

// The keys of the modes start them, and every menu shortcut is a key the window has.
TEST_F(FrameFixture, ModeKeysStartTheirModesAndTheMenuShowsEveryKey) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_2), cmd::kNewBezier},
        {QKeySequence(Qt::CTRL | Qt::Key_4), cmd::kNewRoeschel},
    };
    for (const auto& [key, command] : keys) {
        QTest::keySequence(frame, key);
        // Checked within the loop, right after each key, because the next key starts another mode.
        EXPECT_TRUE(frame->Action(command)->isChecked()) << key.toString().toStdString();
    }
    // The mode buttons say the command's words only.
    auto* modes = frame->findChild<QToolBar*>("modeToolBar");
    ASSERT_NE(modes, nullptr);
    auto* bezier =
        qobject_cast<QToolButton*>(modes->widgetForAction(frame->Action(cmd::kNewBezier)));
    ASSERT_NE(bezier, nullptr);
    // The action's text is "&Bezier\tCtrl+2"; the button must show it without the ampersand and
    // the shortcut.
    EXPECT_EQ(bezier->text(), "Bezier");
    QStringList windowKeys;
    for (QShortcut* shortcut : frame->findChildren<QShortcut*>())
        windowKeys << shortcut->key().toString(QKeySequence::PortableText);
    for (QAction* popup : frame->menuBar()->actions())
        for (QAction* a : popup->menu()->actions()) {
            const QString shown = a->text().section('\t', 1);
            // Items without a tab, such as "&Import...", promise no key.
            if (shown.isEmpty()) continue;
            // The label is parsed and written out again in the portable form, so that it is
            // compared in the same spelling as the window's keys, whatever the platform or
            // language.
            EXPECT_TRUE(
                windowKeys.contains(QKeySequence(shown).toString(QKeySequence::PortableText)))
                << a->text().toStdString();
        }
}

TEST_F(FrameFixture, PrintSetupOpensThePageSetup) {
    ModalDriver driver;
    // Rejecting is enough: the test asks only that the command opens this dialog, and the queued
    // call lets the handler return first.
    driver.Expect<QPageSetupDialog>([](QPageSetupDialog& d) {
        QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
    });
    frame->Action(cmd::kPrintSetup)->trigger();
    EXPECT_TRUE(driver.Done());
}

TEST(Settings, KeptUnderTheApplicationsKey) {
    // Constructing the application is enough here; InitInstance is not called and no window
    // appears.
    CLomApp app;
    // Both names decide where QSettings stores its values. Changing one would make the program
    // look elsewhere and lose sight of the settings already saved.
    EXPECT_EQ(QCoreApplication::organizationName(), "Local AppWizard-Generated Applications");
    EXPECT_EQ(QCoreApplication::applicationName(), "lom");
    // Built without arguments, so it takes the two names from the application object and must come
    // after it.
    QSettings settings;
    // Only part of the name is compared, because the rest of the path depends on the platform and
    // the user.
    EXPECT_TRUE(settings.fileName().contains("Local AppWizard-Generated Applications"))
        << settings.fileName().toStdString();
}

TEST(RecentFiles, KeepsTheFourLastNewestFirst) {
    QSettings settings;
    // The list shares the application's settings, so entries left by an earlier run are removed
    // first.
    settings.remove("Recent File List");
    RecentFileList list;
    // After e.lom the list is e, d, c, b, with a.lom dropped as the fifth. Adding c.lom again
    // moves it to the front instead of listing it twice, which gives c, e, d, b and drops nothing.
    for (const char* f : {"/d/a.lom", "/d/b.lom", "/d/c.lom", "/d/d.lom", "/d/e.lom", "/d/c.lom"})
        list.Add(f);
    const QStringList expected = {"/d/c.lom", "/d/e.lom", "/d/d.lom", "/d/b.lom"};
    EXPECT_EQ(list.Files(), expected);
    list.Save(settings);
    // The stored names count from 1, with the newest file first.
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), "/d/c.lom");
    EXPECT_EQ(settings.value("Recent File List/File4").toString(), "/d/b.lom");
    // Loaded into a second list, so the order has to come from the settings and not from memory.
    RecentFileList loaded;
    loaded.Load(settings);
    EXPECT_EQ(loaded.Files(), expected);
}

TEST(CommandLineParsing, TakesOneDrawingAndRefusesTheRest) {
    // The first argument is the program's own name and never counts as a drawing.
    const CommandLine none = ParseCommandLine({"lom"});
    EXPECT_TRUE(none.file.isEmpty());
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_EQ(ParseCommandLine({"lom", "curves.lom"}).file, "curves.lom");
    EXPECT_EQ(ParseCommandLine({"lom", "--screenshot", "s.png", "c.lom"}).screenshot, "s.png");
    // A second drawing and an unknown option are both refused through the error text, which stays
    // empty when the arguments are fine.
    EXPECT_FALSE(ParseCommandLine({"lom", "a.lom", "b.lom"}).error.isEmpty());
    EXPECT_FALSE(ParseCommandLine({"lom", "--colour", "red"}).error.isEmpty());
    EXPECT_TRUE(ParseCommandLine({"lom", "--help"}).help);
    // The screenshot option works but is kept out of the help text.
    EXPECT_FALSE(ParseCommandLine({"lom"}).helpText.contains("screenshot"));
}

TEST(KeyLocks, LearnedFromKeys) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        // The order is caps, num, scroll; empty braces mean that all three are off.
        KeyLocks expected;
    };
    // A lock key flips its state, while other keys give it away. A letter whose case does not
    // match Shift means caps lock is on, and a matching one means it is off, even after a toggle:
    // Caps Lock followed by Shift and "A" ends with caps off. In the same way a keypad digit shows
    // num lock on and a keypad arrow shows it off.
    const Case cases[] = {
        {"caps lock toggles", {{Qt::Key_CapsLock, {}, ""}}, {true, false, false}},
        {"twice is off", {{Qt::Key_CapsLock, {}, ""}, {Qt::Key_CapsLock, {}, ""}}, {}},
        {"capital without shift", {{Qt::Key_A, {}, "A"}}, {true, false, false}},
        {"small with shift", {{Qt::Key_A, Qt::ShiftModifier, "a"}}, {true, false, false}},
        {"capital with shift",
         {{Qt::Key_CapsLock, {}, ""}, {Qt::Key_A, Qt::ShiftModifier, "A"}},
         {}},
        {"keypad digit", {{Qt::Key_7, Qt::KeypadModifier, "7"}}, {false, true, false}},
        {"keypad arrow", {{Qt::Key_NumLock, {}, ""}, {Qt::Key_Left, Qt::KeypadModifier, ""}}, {}},
        {"scroll lock", {{Qt::Key_ScrollLock, {}, ""}}, {false, false, true}},
        {"control letter says nothing", {{Qt::Key_C, Qt::ControlModifier, "\x03"}}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts with fresh locks, all off.
        KeyLocks locks;
        for (const Press& p : c.presses) {
            const QKeyEvent event(QEvent::KeyPress, p.key, p.modifiers,
                                  QString::fromLatin1(p.text));
            // The presses go in one after another, so a later key can correct what an earlier one
            // suggested.
            locks.Observe(event);
        }
        EXPECT_EQ(locks.caps, c.expected.caps) << c.name;
        EXPECT_EQ(locks.num, c.expected.num) << c.name;
        EXPECT_EQ(locks.scroll, c.expected.scroll) << c.name;
    }
}

}  // namespace
}  // namespace lom

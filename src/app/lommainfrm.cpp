/*
 * Builds the editor's main window around a drawing canvas and keeps its menus, toolbars, status
 * bar and panels in step with the view. Menu items, toolbar buttons and shortcuts carry just a
 * command number and meet in OnCommand, which finds a handler and then refreshes the window
 * through OnViewStateChanged. The view reports its own changes through the host, whose callback
 * ends in that same refresh. Construction order matters: the host before the view, the menu before
 * the toolbars that reuse its actions, and the first refresh after the widgets exist. The
 * destructor undoes the callbacks first, because the child widgets outlive the view.
 */
#include "app/lommainfrm.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/canvas/canvasarea.h"
#include "app/canvas/lomviewwidget.h"
#include "app/commandtable.h"
#include "app/dialogs/calibrationdlg.h"
#include "app/docks/basisplotwidget.h"
#include "app/docks/curvatureplotwidget.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/icons.h"
#include "app/keylocks.h"
#include "app/lomapp.h"
#include "app/lomdoc.h"
#include "app/printing.h"
#include "app/promptlabel.h"
#include "app/qthost.h"
#include "output/drawingpicture.h"
#include "view/commands.h"
#include "view/commandtable.h"
#include "view/lomview.h"

namespace lom {

namespace {

// Passes the length along because a string_view need not end in a zero byte; the bytes are read as
// UTF-8.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The prompt before "\n" goes to the status bar, the rest is the button's tooltip.
void SetPrompt(QAction& action, std::string_view prompt) {
    const QString text = FromView(prompt);
    // "Prints the drawing\nPrint" gives that sentence as status tip and "Print" as tooltip.
    // Without a line break the whole text is the status tip and the tooltip stays unset, the case
    // NoToolTip deals with.
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    action.setStatusTip(split < 0 ? text : text.left(split));
    if (split >= 0) action.setToolTip(text.mid(split + 1));
}

// The label has no parent yet; the status bar takes ownership when it is added. Its minimum width
// is the text's width plus 8 pixels, so the letters are not squeezed by their neighbours.
QLabel* MakeIndicator(const QString& text) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
    label->setProperty("indicatorText", text);
    label->setText(text);
    return label;
}

// The text stays; greyed while its lock is off.
void ShowIndicator(QLabel& label, bool on) {
    label.setEnabled(on);
}

// A button whose prompt names no tooltip shows none. Qt would fall back to the action's
// text, and a button re-reads its tooltip whenever the action changes, so the tooltip
// request itself is swallowed.
class NoToolTip : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Tab and Shift+Tab step through the curves wherever the focus is in the window, but in a
// field that takes text, where they move on as usual.
class CurveStepKeys : public QObject {
  public:
    // Installed on the application, so it sees the events of other windows and dialogs too and has
    // to sort them out itself. The window owns it, but it holds a reference to the view, so the
    // frame's destructor finds it by its object name and deletes it while the view still exists.
    CurveStepKeys(QWidget& window, CLomView& view)
        : QObject(&window), window_(window), view_(view) {
        setObjectName(QStringLiteral("curveStepKeys"));
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and Alt+Tab pass through. Shift is not tested, because Qt delivers Shift+Tab as
        // Key_Backtab.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const bool next = key->key() == Qt::Key_Tab;
        if (!next && key->key() != Qt::Key_Backtab) return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        // Qt also sends a key press through the native window object, which is no QWidget and
        // fails the cast, so one press does not step twice. The window comparison leaves Tab alone
        // in dialogs.
        if (!widget || widget->window() != &window_ || TakesText(*widget)) return false;
        // The view's answer decides what happens to the key: true swallows it, false lets Qt move
        // the focus as usual.
        return view_.OnKey(next ? ViewKey::NextCurve : ViewKey::PreviousCurve);
    }

  private:
    static bool TakesText(const QWidget& w) {
        return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
               qobject_cast<const QTextEdit*>(&w) || qobject_cast<const QPlainTextEdit*>(&w);
    }

    QWidget& window_;
    CLomView& view_;
};

// Whether the keyboard focus lies in `w` or one of its children.
bool HasFocusIn(const QWidget* w) {
    // False when `w` is null or no widget of the application has the focus.
    const QWidget* focus = QApplication::focusWidget();
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

// Must agree with SetPrompt on what separates the tooltip, as it picks the buttons that get the
// NoToolTip filter.
bool HasToolTip(std::string_view prompt) {
    return prompt.find('\n') != std::string_view::npos;
}

// Where "Smooth lines" is remembered.
const QString kSmoothLinesKey = QStringLiteral("Settings/SmoothLines");

// How a running mode ends, after its prompt.
QString ModeHint(const CLomView& view) {
    if (view.InPointEntry()) return QStringLiteral("right click or Enter finishes, Esc cancels");
    return QStringLiteral("Esc cancels");
}

QString Centimetres(double v) {
    // No "-0.00" for a hair left of an axis.
    return QString::number(std::abs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

QString PositionText(double x, double y) {
    return QStringLiteral("x %1  y %2 cm").arg(Centimetres(x), Centimetres(y));
}

// The zoom is a factor, shown as a whole percentage: 1.0 gives "100 %" and 0.333 gives "33 %".
QString ZoomText(double zoom) {
    return QStringLiteral("%1 %").arg(zoom * 100.0, 0, 'f', 0);
}

}  // namespace

LOmCMainFrame::LOmCMainFrame(CLomApp& app, const CLomDoc& document) : app_(app) {
    setObjectName(QStringLiteral("LOmCMainFrame"));
    // The title is copied here; the frame keeps no reference to the document.
    untitled_ = document.Title();
    setWindowIcon(AppIcon());

    canvas_ = new CLomViewWidget;
    canvas_->setObjectName(QStringLiteral("drawingArea"));
    area_ = new CanvasArea(*canvas_, canvas_->Mapping(), this);
    setCentralWidget(area_);
    // Canvas and area inform each other: the area tells the canvas when the mapping changed, and
    // the canvas's ScreenChanged makes the area take in the new mapping.
    area_->SetChanged([this] { canvas_->MappingChanged(); });
    connect(canvas_, &CLomViewWidget::ScreenChanged, area_, &CanvasArea::MappingChanged);
    connect(area_, &CanvasArea::ViewChanged, this, &LOmCMainFrame::UpdateZoomField);
    connect(area_, &CanvasArea::CursorMoved, this, &LOmCMainFrame::ShowCursorPosition);
    // position_ is still null at this point. The lambda captures the frame and reads the pointer
    // when the cursor leaves, by which time CreateStatusBar has set it.
    connect(area_, &CanvasArea::CursorLeft, this, [this] { position_->clear(); });
    host_ = std::make_unique<QtHost>(*this, *canvas_);
    host_->OnShowWorldPoint([this](Vector2 w) { area_->EnsureVisible(w); });
    // After an import: the scroll ranges take in the new curves before the fit.
    host_->OnFitDrawing([this] {
        // The scroll range counts control points, the fit does not: control points may lie far
        // outside the curve, and fitting them would shrink the drawing.
        area_->SetContent(DrawingBounds(true));
        area_->Fit(DrawingBounds(false));
    });
    view_ = std::make_unique<CLomView>(*host_);
    host_->Signals().Watch(view_.get());
    canvas_->SetView(view_.get());
    // Smooth lines are on until the setting has been stored once.
    canvas_->SetAntialiasing(QSettings().value(kSmoothLinesKey, true).toBool());
    host_->OnStateChanged([this] { OnViewStateChanged(); });

    CreateMenu();
    CreateAccelerators();
    CreateToolBar();
    CreateStatusBar();
    CreateCurveDataPanel();
    CreateAnalysisDocks();
    RestoreWindow();
    // The first full refresh. It touches the status bar, the panel and the docks, so it has to
    // come after they are created.
    OnViewStateChanged();
    new CurveStepKeys(*this, *view_);
    // Delete names what it acts on: the panel's row while the panel has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Losing the focus altogether, moving to another window or opening the menu bar leaves
        // rowFocus_ as it was. Otherwise opening the Edit menu from the panel would turn "Delete
        // Row" into "Delete Curve" before the user could choose it.
        if (!now || now->window() != this || qobject_cast<QMenuBar*>(now)) return;
        rowFocus_ = HasFocusIn(panel_);
        UpdateCheckMarks();
    });
    canvas_->setFocus();
}

// The members, view_ first and then host_, are destroyed when this body ends, but the child
// widgets are deleted later by the base class. Whatever could still call into the view or the
// frame from those widgets is cut here; a new connection or callback of that kind needs its
// counterpart here.
LOmCMainFrame::~LOmCMainFrame() {
    // Before the view goes: the keys and focus changes of the whole application reach
    // these two.
    delete findChild<QObject*>(QStringLiteral("curveStepKeys"), Qt::FindDirectChildrenOnly);
    disconnect(qApp, nullptr, this, nullptr);
    host_->Signals().Watch(nullptr);
    disconnect(&host_->Signals(), nullptr, this, nullptr);
    // The canvas is a child widget and outlives the view, so it must drop its pointer; the key
    // filter on it goes for the same reason.
    canvas_->SetView(nullptr);
    canvas_->removeEventFilter(readoutKey_);
    // The panel goes with the widgets, after the view: it must not call back into it.
    disconnect(panel_, nullptr, this, nullptr);
    // Docks and plots can still emit signals while they are being torn down, for instance when
    // their visibility changes. Their slots in the frame would then read a view that is gone.
    disconnect(plotDock_, nullptr, this, nullptr);
    disconnect(plot_, nullptr, this, nullptr);
    disconnect(parameterDock_, nullptr, this, nullptr);
    disconnect(basisDock_, nullptr, this, nullptr);
    disconnect(basis_, nullptr, this, nullptr);
    // Empty functions replace the callbacks, and the timer is stopped so that no late tick starts
    // a panel update.
    panel_->SetEditHandler({});
    host_->OnOverlayChanged({});
    panelTimer_->stop();
}

QAction* LOmCMainFrame::Action(int command) const {
    // Uses find, so asking for an unknown number adds no null entry to the map; UpdateCheckMarks
    // dereferences each action it finds there.
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// Builds the action of one command from its menu text and its rows in the view's and the frame's
// tables, and enters it in actions_, which holds one action per command. The number in the object
// name lets an action be found by command.
QAction* LOmCMainFrame::MakeAction(int command, const QString& text) {
    auto* action = new QAction(text, this);
    // A toolbar button shows the words without the key the menu shows after them.
    if (text.contains(QLatin1Char('\t'))) {
        // "&Undo\tCtrl+Z" becomes the icon text "Undo": the part before the tab, without the
        // mnemonic mark.
        QString words = text.section(QLatin1Char('\t'), 0, 0);
        action->setIconText(words.remove(QLatin1Char('&')));
    }
    action->setObjectName(QStringLiteral("command%1").arg(command));
    action->setData(command);
    const ViewCommand* viewRow = FindViewCommand(command);
    const FrameCommand* frameRow = FindFrameCommand(command);
    // A command is a toggle if the view's row says so or the frame's row has a check function.
    // UpdateCheckMarks relies on the same two conditions.
    action->setCheckable((viewRow && viewRow->Checkable()) || (frameRow && frameRow->checked));
    SetPrompt(*action, CommandPrompt(command));
    const QIcon icon = ToolbarIcon(command);
    if (!icon.isNull()) action->setIcon(icon);
    // Icons belong on the toolbar only, as in the menu resource.
    action->setIconVisibleInMenu(false);
    // Connected to triggered rather than toggled: setChecked in UpdateCheckMarks emits toggled, so
    // a refresh would otherwise run the command again.
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    actions_[command] = action;
    return action;
}

void LOmCMainFrame::CreateMenu() {
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(FromView(popup.text));
        // Refreshes the items just before they are seen, in case something they depend on changed
        // without a state change being reported.
        connect(menu, &QMenu::aboutToShow, this, &LOmCMainFrame::UpdateCheckMarks);
        for (const MenuItem& item : popup.items) {
            // Command 0 stands for a separator here and in both toolbar lists.
            if (item.command == 0)
                menu->addSeparator();
            else
                menu->addAction(MakeAction(item.command, FromView(item.text)));
        }
    }
}

void LOmCMainFrame::CreateAccelerators() {
    // The accelerator table is separate from the menu: the menu texts carry their own
    // hints, and commands without a handler still have keys.
    for (const Accelerator& accel : Accelerators()) {
        // MakeAction gives the actions no shortcut of their own; the key after the tab is just
        // displayed. Setting one there as well would make the key ambiguous, and Qt would then not
        // emit activated.
        auto* shortcut = new QShortcut(QKeySequence(FromView(accel.keys)), this);
        // The keys work wherever the focus is in this window, but not while a dialog is the active
        // window.
        shortcut->setContext(Qt::WindowShortcut);
        const int command = accel.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
    }
}

void LOmCMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    // QMainWindow's saved state identifies toolbars by object name, so the names have to stay
    // unique and unchanged.
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    // One filter serves the buttons without a tooltip and is owned by the toolbar.
    auto* noToolTip = new NoToolTip(toolBar_);
    for (int command : ToolbarCommands()) {
        if (command == 0) {
            toolBar_->addSeparator();
            continue;
        }
        // Takes the action CreateMenu made, so a toolbar command also needs a menu item; without
        // one this would be null.
        QAction* action = Action(command);
        toolBar_->addAction(action);
        if (!HasToolTip(CommandPrompt(command)))
            toolBar_->widgetForAction(action)->installEventFilter(noToolTip);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // One button per mode, checked while its mode runs.
    modeToolBar_ = new QToolBar(QStringLiteral("Commands"), this);
    modeToolBar_->setObjectName(QStringLiteral("modeToolBar"));
    // Text-only buttons show the action's icon text, which MakeAction cleared of key hint and
    // mnemonic mark.
    modeToolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int command : ModeToolbarCommands()) {
        if (command == 0)
            modeToolBar_->addSeparator();
        else
            modeToolBar_->addAction(Action(command));
    }
    addToolBar(Qt::TopToolBarArea, modeToolBar_);
}

void LOmCMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // A normal widget gives way to the prompts and comes back when they end.
    ready_ = new PromptLabel(QStringLiteral("Ready"));
    ready_->setObjectName(QStringLiteral("readyLabel"));
    // A long prompt is cut at the label's end instead of pushing into the fields beside it.
    ready_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretch of 1 gives the message the width that the permanent fields on the right leave
    // over.
    bar->addWidget(ready_, 1);
    capIndicator_ = MakeIndicator(QStringLiteral("CAP"));
    numIndicator_ = MakeIndicator(QStringLiteral("NUM"));
    scrollIndicator_ = MakeIndicator(QStringLiteral("SCRL"));
    capIndicator_->setObjectName(QStringLiteral("capIndicator"));
    numIndicator_->setObjectName(QStringLiteral("numIndicator"));
    scrollIndicator_->setObjectName(QStringLiteral("scrollIndicator"));
    // The mouse position and the zoom, wide enough for their longest texts.
    position_ = new QLabel;
    position_->setObjectName(QStringLiteral("positionField"));
    position_->setMinimumWidth(
        position_->fontMetrics().horizontalAdvance(QStringLiteral("x -9999.99  y -9999.99 cm")) +
        8);
    zoom_ = new QLabel;
    zoom_->setObjectName(QStringLiteral("zoomField"));
    zoom_->setAlignment(Qt::AlignCenter);
    zoom_->setMinimumWidth(zoom_->fontMetrics().horizontalAdvance(QStringLiteral("3200 %")) + 12);
    bar->addPermanentWidget(position_);
    bar->addPermanentWidget(zoom_);
    UpdateZoomField();
    bar->addPermanentWidget(capIndicator_);
    bar->addPermanentWidget(numIndicator_);
    bar->addPermanentWidget(scrollIndicator_);
    keyLocks_ = new KeyLockWatcher(this);
    connect(keyLocks_, &KeyLockWatcher::Changed, this, &LOmCMainFrame::UpdateIndicators);
    UpdateIndicators();
}

void LOmCMainFrame::ShowCursorPosition(double x, double y) {
    position_->setText(PositionText(x, y));
}

void LOmCMainFrame::UpdateZoomField() {
    zoom_->setText(ZoomText(canvas_->Mapping().Zoom()));
}

BoundingBox LOmCMainFrame::DrawingBounds(bool withControlPoints) const {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return lom::DrawingBounds(view_->Curves(), withControlPoints);
}

void LOmCMainFrame::Calibrate() {
    if (RunScreenCalibration(*this)) canvas_->UpdateScreen();
}

void LOmCMainFrame::UpdateIndicators() {
    const KeyLocks& locks = keyLocks_->State();
    ShowIndicator(*capIndicator_, locks.caps);
    ShowIndicator(*numIndicator_, locks.num);
    ShowIndicator(*scrollIndicator_, locks.scroll);
}

// The loop sets check marks and enabled states from the tables. Delete, Undo and Redo follow
// because their texts depend on the state, and Delete may override what the loop has just set.
void LOmCMainFrame::UpdateCheckMarks() {
    for (const auto& [command, action] : actions_) {
        if (const ViewCommand* row = FindViewCommand(command)) {
            if (row->Checkable()) action->setChecked(view_->IsCommandChecked(command));
            // A row without an enabled rule is skipped, so its action keeps the state it has.
            if (row->enabled) action->setEnabled(view_->IsCommandEnabled(command));
        } else if (const FrameCommand* own = FindFrameCommand(command); own && own->checked) {
            action->setChecked(own->checked(*this));
        }
    }
    if (QAction* a = Action(cmd::kEditClear)) {
        const bool row = rowFocus_;
        // setText replaces the whole text, so the key hint after the tab has to be supplied each
        // time.
        a->setText(row ? QStringLiteral("&Delete Row\tDel") : QStringLiteral("&Delete Curve\tDel"));
        // With the focus in the panel, Delete depends on a curve being shown there, with a
        // negative index meaning none. Otherwise the state from the loop stands.
        if (row) a->setEnabled(panel_->ShownIndex() >= 0);
    }
    if (QAction* a = Action(cmd::kEditUndo)) {
        // An empty name gives plain "Undo"; a name such as "Move" gives "Undo Move".
        const std::string name = view_->UndoName();
        a->setText((name.empty() ? QStringLiteral("&Undo")
                                 : QStringLiteral("&Undo ") + QString::fromStdString(name)) +
                   QStringLiteral("\tCtrl+Z"));
    }
    if (QAction* a = Action(cmd::kEditRedo)) {
        const std::string name = view_->RedoName();
        a->setText((name.empty() ? QStringLiteral("&Redo")
                                 : QStringLiteral("&Redo ") + QString::fromStdString(name)) +
                   QStringLiteral("\tCtrl+Shift+Z"));
    }
}

// Runs after construction, after each command and whenever the host reports a change. It reads the
// present state afresh, so calling it once too often does no harm to the display.
void LOmCMainFrame::OnViewStateChanged() {
    // The scroll bars reach every curve and control point.
    area_->SetContent(DrawingBounds(true));
    UpdateCheckMarks();
    UpdateTitle();
    UpdateStatus();
    UpdateCursor();
    ShowAnalysisState();
    // The field for typed coordinates makes sense just while the view is collecting points, so it
    // closes as soon as that ends.
    if (!view_->InPointEntry()) CloseTypedPoint();
}

void LOmCMainFrame::UpdateTitle() {
    // The view holds the name as bytes in the file system's encoding, hence decodeName rather than
    // a UTF-8 conversion.
    const QString path = QFile::decodeName(QByteArray::fromStdString(view_->FileName()));
    const QString name = path.isEmpty() ? untitled_ : QFileInfo(path).fileName();
    setWindowFilePath(path);
    // Qt shows "[*]" as an asterisk while the window is marked modified and as nothing otherwise:
    // "wing.lom[*] - lom" reads "wing.lom* - lom". The title is set before setWindowModified,
    // which expects the placeholder to be there.
    setWindowTitle(name + QStringLiteral("[*] - lom"));
    setWindowModified(view_->IsModified());
}

// A message from the view takes precedence over the prompt of the running command. The hint on
// ending the mode follows either one while a command is active; with neither, the label says
// "Ready".
void LOmCMainFrame::UpdateStatus() {
    QString text = QString::fromStdString(view_->StatusMessage());
    const int command = view_->ActiveCommand();
    if (text.isEmpty() && command != 0) {
        // Starts from the command's own prompt. A running drag, or a continuation still at step 0,
        // replaces it with the prompt that fits that stage.
        int promptOf = command;
        if (view_->CurrentDragKind() == 1) promptOf = cmd::kDragPointPrompt;
        if (view_->CurrentDragKind() == 2) promptOf = cmd::kDragCurvePrompt;
        if (command == cmd::kContinueBezier && view_->ContinuationStep() == 0)
            promptOf = cmd::kContinuationPrompt;
        text = FromView(CommandPrompt(promptOf)).trimmed() + QStringLiteral("  (") +
               ModeHint(*view_) + QLatin1Char(')');
    } else if (!text.isEmpty() && command != 0) {
        text += QStringLiteral("  (") + ModeHint(*view_) + QLatin1Char(')');
    }
    ready_->setText(text.isEmpty() ? QStringLiteral("Ready") : text);
    // The label may cut a long text, so the tooltip repeats it in full; when idle it is empty and
    // none appears.
    ready_->setToolTip(text);
}

void LOmCMainFrame::UpdateCursor() {
    switch (view_->Cursor()) {
        case ViewCursor::Cross:
            canvas_->setCursor(Qt::CrossCursor);
            break;
        case ViewCursor::PointingHand:
            canvas_->setCursor(Qt::PointingHandCursor);
            break;
        case ViewCursor::Dragging:
            canvas_->setCursor(Qt::ClosedHandCursor);
            break;
        case ViewCursor::Arrow:
            // Removes the canvas's own cursor, so it takes its parent's again.
            canvas_->unsetCursor();
            break;
    }
}

void LOmCMainFrame::ToggleSmoothLines() {
    canvas_->SetAntialiasing(!canvas_->Antialiasing());
    // Stored at once rather than on closing; the check mark follows from the refresh at the end of
    // OnCommand.
    QSettings().setValue(kSmoothLinesKey, canvas_->Antialiasing());
}

void LOmCMainFrame::Print(bool askFirst) {
    // The application's one printer is used, so choices made in a dialog still hold for the next
    // print. Cancelling the dialog ends quietly, while a failed print is reported.
    QPrinter& printer = app_.Printer();
    if (askFirst && !RunPrintDialog(printer, this)) return;
    if (!PrintDrawing(printer, *view_)) ReportPrinterFailure(this);
}

// Searches the table and returns a pointer into it, which stays valid as the table is static; null
// means the frame has no such command.
const LOmCMainFrame::FrameCommand* LOmCMainFrame::FindFrameCommand(int number) {
    using F = LOmCMainFrame;
    // The lambdas capture nothing, so they convert to plain function pointers and get the frame as
    // an argument. A null check function marks a command that is no toggle. Toggles ask isHidden
    // rather than isVisible, which is also false while the main window itself is not shown. Before
    // their widgets exist, the toolbar and the data panel count as shown and the docks as hidden.
    static constexpr std::array kCommands{
        // Printing is the shell's: it owns the printer and calls the view's hooks.
        FrameCommand{cmd::kPrint, [](F& f) { f.Print(/*askFirst=*/true); }, nullptr},
        FrameCommand{cmd::kPrintDirect, [](F& f) { f.Print(/*askFirst=*/false); }, nullptr},
        FrameCommand{cmd::kPrintPreview,
                     [](F& f) {
                         if (RunPrintPreview(f.app_.Printer(), *f.view_, &f))
                             f.Print(/*askFirst=*/true);
                     },
                     nullptr},
        FrameCommand{cmd::kAppExit, [](F& f) { f.close(); }, nullptr},
        FrameCommand{cmd::kViewToolbar,
                     [](F& f) { f.toolBar_->setHidden(!f.toolBar_->isHidden()); },
                     [](const F& f) { return !f.toolBar_ || !f.toolBar_->isHidden(); }},
        FrameCommand{cmd::kViewStatusBar,
                     [](F& f) { f.statusBar()->setHidden(!f.statusBar()->isHidden()); },
                     [](const F& f) { return !f.statusBar()->isHidden(); }},
        FrameCommand{cmd::kSmoothLines, [](F& f) { f.ToggleSmoothLines(); },
                     [](const F& f) { return f.canvas_->Antialiasing(); }},
        FrameCommand{cmd::kZoomIn, [](F& f) { f.area_->ZoomIn(); }, nullptr},
        FrameCommand{cmd::kZoomOut, [](F& f) { f.area_->ZoomOut(); }, nullptr},
        FrameCommand{cmd::kActualSize, [](F& f) { f.area_->ActualSize(); }, nullptr},
        FrameCommand{cmd::kFitSheet, [](F& f) { f.area_->FitSheet(); }, nullptr},
        FrameCommand{cmd::kFitDrawing, [](F& f) { f.area_->Fit(f.DrawingBounds(false)); }, nullptr},
        FrameCommand{cmd::kCalibrateScreen, [](F& f) { f.Calibrate(); }, nullptr},
        FrameCommand{cmd::kViewCurveData, [](F& f) { f.panel_->setVisible(f.panel_->isHidden()); },
                     [](const F& f) { return !f.panel_ || !f.panel_->isHidden(); }},
        FrameCommand{cmd::kViewCurvaturePlot,
                     [](F& f) { f.plotDock_->setVisible(f.plotDock_->isHidden()); },
                     [](const F& f) { return f.plotDock_ && !f.plotDock_->isHidden(); }},
        FrameCommand{cmd::kViewConstruction,
                     [](F& f) { f.parameterDock_->setVisible(f.parameterDock_->isHidden()); },
                     [](const F& f) { return f.parameterDock_ && !f.parameterDock_->isHidden(); }},
        FrameCommand{cmd::kViewBasisFunctions,
                     [](F& f) { f.basisDock_->setVisible(f.basisDock_->isHidden()); },
                     [](const F& f) { return f.basisDock_ && !f.basisDock_->isHidden(); }},
    };
    for (const FrameCommand& c : kCommands)
        if (c.number == number) return &c;
    return nullptr;
}

// The first handler that accepts the command ends the search. Deleting a panel row comes even
// before the view, which would delete the curve instead, and counts as handled whatever DeleteRow
// did. Settings are remembered just for commands the view accepted.
bool LOmCMainFrame::OnCommand(int command) {
    bool handled = true;
    // What is printed is the drawing in its own colours: a running drag ends first.
    if (command == cmd::kPrint || command == cmd::kPrintDirect || command == cmd::kPrintPreview)
        view_->FinishDrag();
    if (command == cmd::kEditClear && rowFocus_)
        panel_->DeleteRow();
    else if (view_->OnCommand(command))
        RememberAnalysisSettings(command);
    else if (const FrameCommand* own = FindFrameCommand(command))
        own->run(*this);
    else
        handled = app_.OnCommand(command);
    // A command that waits for clicks (and typed points) takes the keys to the drawing.
    if (view_->ActiveCommand() != 0 && !canvas_->hasFocus()) canvas_->setFocus();
    // Repaint and refresh follow even an unhandled command, which also corrects a check mark that
    // Qt flipped by itself on the click.
    canvas_->update();
    OnViewStateChanged();
    return handled;
}

void LOmCMainFrame::closeEvent(QCloseEvent* event) {
    // A refusal from the view keeps the window open. The layout is saved once closing is certain;
    // the Exit command also comes through here, by way of close().
    if (!view_->QueryClose()) {
        event->ignore();
        return;
    }
    SaveWindow();
    event->accept();
}

}  // namespace lom

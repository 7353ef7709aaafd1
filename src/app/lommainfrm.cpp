#include "app/lommainfrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "app/commandtable.h"
#include "app/icons.h"
#include "app/keylocks.h"
#include "app/lomapp.h"
#include "app/lomdoc.h"
#include "app/lomviewwidget.h"
#include "app/printing.h"
#include "app/qthost.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The prompt before "\n" goes to the status bar, the rest is the button's tooltip.
void SetPrompt(QAction& action, std::string_view prompt) {
    const QString text = FromView(prompt);
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    action.setStatusTip(split < 0 ? text : text.left(split));
    if (split >= 0) action.setToolTip(text.mid(split + 1));
}

QLabel* MakeIndicator(const QString& text) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
    // The text shows only while its lock is on.
    label->setProperty("indicatorText", text);
    return label;
}

void ShowIndicator(QLabel& label, bool on) {
    label.setText(on ? label.property("indicatorText").toString() : QString());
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

bool HasToolTip(std::string_view prompt) {
    return prompt.find('\n') != std::string_view::npos;
}

}  // namespace

LOmCMainFrame::LOmCMainFrame(CLomApp& app, const CLomDoc& document) : app_(app) {
    setObjectName(QStringLiteral("LOmCMainFrame"));
    setWindowTitle(document.Title() + QStringLiteral(" - lom"));
    setWindowIcon(AppIcon());

    canvas_ = new CLomViewWidget(this);
    canvas_->setObjectName(QStringLiteral("drawingArea"));
    setCentralWidget(canvas_);
    host_ = std::make_unique<QtHost>(*this, *canvas_);
    view_ = std::make_unique<CLomView>(*host_);
    canvas_->SetView(view_.get());

    CreateMenu();
    CreateAccelerators();
    CreateToolBar();
    CreateStatusBar();
    UpdateCheckMarks();
}

LOmCMainFrame::~LOmCMainFrame() {
    canvas_->SetView(nullptr);
}

QAction* LOmCMainFrame::Action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* LOmCMainFrame::MakeAction(int command, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QStringLiteral("command%1").arg(command));
    action->setData(command);
    action->setCheckable(IsCheckableCommand(command));
    SetPrompt(*action, CommandPrompt(command));
    const QIcon icon = ToolbarIcon(command);
    if (!icon.isNull()) action->setIcon(icon);
    // Icons belong on the toolbar only, as in the menu resource.
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    actions_[command] = action;
    return action;
}

void LOmCMainFrame::CreateMenu() {
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(FromView(popup.text));
        connect(menu, &QMenu::aboutToShow, this, &LOmCMainFrame::UpdateCheckMarks);
        for (const MenuItem& item : popup.items) {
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
        auto* shortcut = new QShortcut(QKeySequence(FromView(accel.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int command = accel.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
    }
}

void LOmCMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    auto* noToolTip = new NoToolTip(toolBar_);
    for (int command : ToolbarCommands()) {
        if (command == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Action(command);
        toolBar_->addAction(action);
        if (!HasToolTip(CommandPrompt(command)))
            toolBar_->widgetForAction(action)->installEventFilter(noToolTip);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void LOmCMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    // A normal widget gives way to the prompts and comes back when they end.
    ready_ = new QLabel(QStringLiteral("Ready"));
    ready_->setObjectName(QStringLiteral("readyLabel"));
    bar->addWidget(ready_, 1);
    capIndicator_ = MakeIndicator(QStringLiteral("CAP"));
    numIndicator_ = MakeIndicator(QStringLiteral("NUM"));
    scrollIndicator_ = MakeIndicator(QStringLiteral("SCRL"));
    capIndicator_->setObjectName(QStringLiteral("capIndicator"));
    numIndicator_->setObjectName(QStringLiteral("numIndicator"));
    scrollIndicator_->setObjectName(QStringLiteral("scrollIndicator"));
    bar->addPermanentWidget(capIndicator_);
    bar->addPermanentWidget(numIndicator_);
    bar->addPermanentWidget(scrollIndicator_);
    keyLocks_ = new KeyLockWatcher(this);
    connect(keyLocks_, &KeyLockWatcher::Changed, this, &LOmCMainFrame::UpdateIndicators);
    UpdateIndicators();
}

void LOmCMainFrame::UpdateIndicators() {
    const KeyLocks& locks = keyLocks_->State();
    ShowIndicator(*capIndicator_, locks.caps);
    ShowIndicator(*numIndicator_, locks.num);
    ShowIndicator(*scrollIndicator_, locks.scroll);
}

void LOmCMainFrame::UpdateCheckMarks() {
    for (int command : {cmd::kControlPolygons, cmd::kGrid})
        if (QAction* a = Action(command)) a->setChecked(view_->IsCommandChecked(command));
    if (QAction* a = Action(cmd::kViewToolbar)) a->setChecked(!toolBar_ || !toolBar_->isHidden());
    if (QAction* a = Action(cmd::kViewStatusBar)) a->setChecked(!statusBar()->isHidden());
}

void LOmCMainFrame::Print(bool askFirst) {
    QPrinter& printer = app_.Printer();
    if (askFirst && !RunPrintDialog(printer, this)) return;
    if (!PrintDrawing(printer, *view_)) ReportPrinterFailure(this);
}

bool LOmCMainFrame::OnCommand(int command) {
    bool handled = true;
    switch (command) {
        // Printing is the shell's: it owns the printer and calls the view's hooks.
        case cmd::kPrint:
            Print(/*askFirst=*/true);
            break;
        case cmd::kPrintDirect:
            Print(/*askFirst=*/false);
            break;
        case cmd::kPrintPreview:
            if (RunPrintPreview(app_.Printer(), *view_, this)) Print(/*askFirst=*/true);
            break;
        default:
            if (view_->OnCommand(command)) break;
            switch (command) {
                case cmd::kAppExit:
                    close();
                    break;
                case cmd::kViewToolbar:
                    toolBar_->setHidden(!toolBar_->isHidden());
                    break;
                case cmd::kViewStatusBar:
                    statusBar()->setHidden(!statusBar()->isHidden());
                    break;
                default:
                    handled = app_.OnCommand(command);
                    break;
            }
    }
    // The picture is complete and on screen once a command is through.
    canvas_->FinishSurfaces();
    canvas_->update();
    UpdateCheckMarks();
    return handled;
}

void LOmCMainFrame::closeEvent(QCloseEvent* event) {
    if (!view_->QueryClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace lom

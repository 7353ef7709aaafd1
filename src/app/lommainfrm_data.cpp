// LOmCMainFrame: the curve data panel beside the drawing and the status bar's field for
// typed coordinates.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "app/canvas/lomviewwidget.h"
#include "app/docks/curvedatapanel.h"
#include "app/lommainfrm.h"
#include "app/qthost.h"
#include "view/lomview.h"
#include "view/typedpoint.h"

namespace lom {

namespace {

constexpr int kPanelWidth = 230;
// A panel update slower than this (a curve of tens of thousands of points) is not repeated
// for every drag step; kPanelDragInterval apart is enough to follow the drag.
constexpr qint64 kSlowPanelMs = 15;
constexpr int kPanelDragInterval = 100;

}  // namespace

void LOmCMainFrame::CreateCurveDataPanel() {
    panel_ = new CurveDataPanel(this);
    panel_->SetEditHandler(
        [this](int index, const Curve& curve) { return view_->ReplaceCurveData(index, curve); });
    panel_->SetKnotRemover([this](double knot) {
        view_->RemoveKnot(knot);
        UpdateCheckMarks();
    });

    // Narrow at first, so that the drawing keeps its room; the window's saved state may put
    // it elsewhere.
    addDockWidget(Qt::RightDockWidgetArea, panel_);
    resizeDocks({panel_}, {kPanelWidth}, Qt::Horizontal);
    connect(panel_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) SyncPanel(/*force=*/true);
        UpdateCheckMarks();
    });
    panelTimer_ = new QTimer(this);
    panelTimer_->setSingleShot(true);
    panelTimer_->setInterval(kPanelDragInterval);
    connect(panelTimer_, &QTimer::timeout, this, [this] { SyncPanel(); });
    // The panel keeps to the view's notifications; a drag's steps come as drawing changes.
    HostSignals& notices = host_->Signals();
    connect(&notices, &HostSignals::drawingChanged, this, [this] { SyncPanelDuringDrag(); });
    connect(&notices, &HostSignals::selectionChanged, this, [this] { SyncPanel(); });

    typedPoint_ = new QLineEdit;
    typedPoint_->setObjectName(QStringLiteral("typedPointField"));
    typedPoint_->setPlaceholderText(QStringLiteral("x y in cm"));
    typedPoint_->setToolTip(
        QStringLiteral("x and y in cm, with a blank, a comma or a semicolon between; "
                       "Enter adds the point, Esc closes"));
    typedPoint_->setMaximumWidth(typedPoint_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                 28);
    typedPoint_->installEventFilter(this);
    typedPoint_->hide();
    statusBar()->insertWidget(0, typedPoint_);
    connect(typedPoint_, &QLineEdit::returnPressed, this, &LOmCMainFrame::CommitTypedPoint);
    connect(canvas_, &CLomViewWidget::TypedPointStarted, this, &LOmCMainFrame::OpenTypedPoint);
}

int LOmCMainFrame::SidePanelWidth() const {
    if (!panel_ || panel_->isHidden() || panel_->isFloating()) return 0;
    const Qt::DockWidgetArea area = dockWidgetArea(panel_);
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? kPanelWidth : 0;
}

void LOmCMainFrame::SyncPanel(bool force) {
    if (!panel_ || panel_->isHidden()) return;
    const int selection = view_->Selection();
    const std::uint64_t change = view_->ChangeCount();
    if (!force && selection == panelSelection_ && change == panelChange_) return;
    panelSelection_ = selection;
    panelChange_ = change;
    panelTimer_->stop();
    QElapsedTimer took;
    took.start();
    panel_->ShowCurve(view_->SelectedCurve(), selection);
    panelSlow_ = took.elapsed() > kSlowPanelMs;
}

void LOmCMainFrame::SyncPanelDuringDrag() {
    if (!panelSlow_) {
        SyncPanel();
    } else if (!panelTimer_->isActive()) {
        panelTimer_->start();
    }
}

void LOmCMainFrame::OpenTypedPoint(const QString& text) {
    if (!view_->InPointEntry()) return;
    typedPoint_->setText(text);
    typedPoint_->show();
    typedPoint_->setFocus(Qt::OtherFocusReason);
    typedPoint_->deselect();
    typedPoint_->setCursorPosition(static_cast<int>(text.size()));
}

void LOmCMainFrame::CommitTypedPoint() {
    const TypedPoint typed = ParseTypedPoint(typedPoint_->text().toStdString());
    if (!typed.point) {
        // The text stays for correcting; the status bar says what is wrong with it.
        ready_->setText(QString::fromStdString(typed.error));
        typedPoint_->selectAll();
        return;
    }
    CloseTypedPoint();
    view_->AddTypedPoint(*typed.point);
}

void LOmCMainFrame::CloseTypedPoint() {
    if (!typedPoint_ || typedPoint_->isHidden()) return;
    const bool hadFocus = typedPoint_->hasFocus();
    typedPoint_->clear();
    typedPoint_->hide();
    if (hadFocus) canvas_->setFocus(Qt::OtherFocusReason);
}

bool LOmCMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == typedPoint_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Closes the field only; point entry goes on.
        CloseTypedPoint();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace lom

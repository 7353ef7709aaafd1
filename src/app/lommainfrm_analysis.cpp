// LOmCMainFrame: the settings of the curvature comb, the continuity marks and the readout,
// the curvature plot, the parameter dock and the basis functions of the selected curve. The
// view keeps the settings and draws what they point at; the frame remembers them, keeps the
// docks in step with the selection, shows the readout in the status bar, and tells the view
// while R is held.
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include "app/canvas/lomviewwidget.h"
#include "app/docks/basisplotwidget.h"
#include "app/docks/curvatureplotwidget.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/lommainfrm.h"
#include "app/qthost.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

const QString kCombKey = QStringLiteral("Settings/CurvatureComb");
const QString kCombForAllKey = QStringLiteral("Settings/CombForAll");
const QString kCombTeethKey = QStringLiteral("Settings/CombTeeth");
// Cm per 1/cm; 0 for a fitted comb.
const QString kCombScaleKey = QStringLiteral("Settings/CombScale");
const QString kContinuityKey = QStringLiteral("Settings/ContinuityMarks");
const QString kReadoutKey = QStringLiteral("Settings/CurvatureReadout");
const QString kPlotAxisKey = QStringLiteral("CurvaturePlot/Axis");

// Holding R (without modifiers) in the drawing area shows the readout; letting go, or the
// focus leaving, takes it away. Repeats of a held key are no presses.
class ReadoutKey : public QObject {
  public:
    ReadoutKey(QObject* parent, CLomView& view) : QObject(parent), view_(view) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<QKeyEvent*>(event);
                // Other keys fall through to the base filter and go on to the canvas.
                if (key->key() != Qt::Key_R) break;
                const bool press = event->type() == QEvent::KeyPress;
                // Only a press is tested for modifiers. A release counts whatever else is down, so
                // pressing Shift while R is held cannot leave the readout on.
                if (press && key->modifiers() != Qt::NoModifier) break;
                // A held key can send repeated releases as well as presses, which would switch the
                // readout off and on. They change nothing here but are still consumed.
                if (!key->isAutoRepeat()) view_.SetReadoutHeld(press);
                return true;
            }
            case QEvent::FocusOut:
                // Once the focus is gone, the release of R goes to another widget, so the held
                // state has to end here. The event itself goes on to the canvas.
                view_.SetReadoutHeld(false);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    CLomView& view_;
};

}  // namespace

void LOmCMainFrame::CreateAnalysisDocks() {
    {
        const QSettings settings;
        view_->SetShowComb(settings.value(kCombKey, false).toBool());
        CombSettings comb;
        comb.teeth = settings.value(kCombTeethKey, kDefaultCombTeeth).toInt();
        const double scale = settings.value(kCombScaleKey, 0.0).toDouble();
        if (scale > 0.0) comb.scale = scale;
        // The view holds the teeth to their range and drops a scale no comb can have.
        view_->SetCombSettings(comb);
        view_->SetCombForAll(settings.value(kCombForAllKey, false).toBool());
        view_->SetShowContinuity(settings.value(kContinuityKey, false).toBool());
        view_->SetShowReadout(settings.value(kReadoutKey, false).toBool());
    }
    readoutKey_ = new ReadoutKey(this, *view_);
    canvas_->installEventFilter(readoutKey_);
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("readoutField"));
    readout_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    readout_->setContentsMargins(4, 0, 4, 0);
    readout_->hide();
    // Beside the prompts, before the position: it goes with the mouse.
    statusBar()->addWidget(readout_);

    plotDock_ = new QDockWidget(QStringLiteral("Curvature Plot"), this);
    plotDock_->setObjectName(QStringLiteral("curvaturePlotDock"));
    plotPane_ = new CurvaturePlotPane(plotDock_);
    plot_ = &plotPane_->Plot();
    plotDock_->setWidget(plotPane_);
    plotPane_->SetAxis(QSettings().value(kPlotAxisKey, 0).toInt() == int(PlotAxis::ArcLength)
                           ? PlotAxis::ArcLength
                           : PlotAxis::Parameter);
    addDockWidget(Qt::BottomDockWidgetArea, plotDock_);
    plotDock_->hide();
    connect(plot_, &CurvaturePlotWidget::parameterChanged, this,
            [this](double t) { view_->SetMarkedParameter(t); });
    connect(plotPane_, &CurvaturePlotPane::axisChanged, this,
            [](PlotAxis axis) { QSettings().setValue(kPlotAxisKey, int(axis)); });

    parameterDock_ = new ParameterDock(this);
    parameterDock_->setObjectName(QStringLiteral("constructionDock"));
    parameterDock_->setWindowTitle(QStringLiteral("Construction"));
    addDockWidget(Qt::BottomDockWidgetArea, parameterDock_);
    parameterDock_->hide();
    connect(parameterDock_, &ParameterDock::parameterChanged, this, [this](double t) {
        if (view_->SelectedCurve()) view_->SetConstructionAt(t);
        SyncBasis();
    });
    connect(parameterDock_, &ParameterDock::splitRequested, this, [this] {
        view_->OnKey(ViewKey::Enter);
        canvas_->setFocus();
    });
    connect(parameterDock_, &ParameterDock::insertKnotRequested, this, [this] {
        view_->InsertKnotNow();
        canvas_->setFocus();
    });

    basisDock_ = new QDockWidget(QStringLiteral("Basis Functions"), this);
    basisDock_->setObjectName(QStringLiteral("basisFunctionsDock"));
    basis_ = new BasisPlotWidget(basisDock_);
    basisDock_->setWidget(basis_);
    addDockWidget(Qt::BottomDockWidgetArea, basisDock_);
    basisDock_->hide();
    // The function under the plot's mouse marks its control point on the drawing.
    connect(basis_, &BasisPlotWidget::functionHovered, this,
            [this](int index) { view_->SetHighlightedPoint(index); });

    // The docks follow the view's notifications; the overlay (hover, the readout's point)
    // only moves what they point at.
    HostSignals& notices = host_->Signals();
    for (auto signal : {&HostSignals::selectionChanged, &HostSignals::modeChanged})
        connect(&notices, signal, this, [this] { SyncAnalysis(); });
    connect(&notices, &HostSignals::drawingChanged, this, [this] { SyncAnalysis(); });
    host_->OnOverlayChanged([this] {
        ShowReadout();
        SyncBasis();
    });
    for (QDockWidget* dock : {plotDock_, static_cast<QDockWidget*>(parameterDock_), basisDock_})
        connect(dock, &QDockWidget::visibilityChanged, this, [this] {
            SyncAnalysis(/*force=*/true);
            UpdateCheckMarks();
        });
    SyncAnalysis(/*force=*/true);
}

void LOmCMainFrame::SyncAnalysis(bool force) {
    if (!plot_ || !parameterDock_ || !basis_) return;
    ShowAnalysisState();
    SyncAnalysisCurve(force);
    SyncBasis();
}

void LOmCMainFrame::ShowAnalysisState() {
    if (!readout_) return;
    ShowReadout();
    panel_->ShowCombSettings(view_->ShowComb(), view_->CombForAll(), view_->GetCombSettings());
}

void LOmCMainFrame::SyncBasis() {
    const bool basisShown = !basisDock_->isHidden();
    view_->SetShowBasis(basisShown);
    parameterDock_->SetSplitting(view_->InSplitMode());
    // The split mode's t moves the slider, and the construction with it.
    if (view_->InSplitMode()) {
        parameterDock_->SetParameter(view_->SplitParameter());
        if (!parameterDock_->isHidden()) view_->SetConstructionAt(parameterDock_->Parameter());
    }
    // So does Insert Knot's, and the dock shows Boehm's step at it.
    if (view_->InInsertKnotMode()) {
        parameterDock_->SetParameter(view_->KnotParameter());
        if (!parameterDock_->isHidden()) view_->SetConstructionAt(parameterDock_->Parameter());
    }
    parameterDock_->SetKnotStep(view_->PendingKnotInsertion());
    const Curve* curve = view_->SelectedCurve();
    if (!curve || !basisShown) {
        basis_->Clear();
        return;
    }
    if (basisSelection_ != view_->Selection() || basisChange_ != view_->ChangeCount() ||
        basis_->Plot().values.empty()) {
        basis_->SetCurve(*curve);
        basisSelection_ = view_->Selection();
        basisChange_ = view_->ChangeCount();
    }
    basis_->SetParameter(view_->ShownParameter());
    basis_->SetHighlighted(view_->HighlightedPoint());
}

void LOmCMainFrame::SyncAnalysisCurve(bool force) {
    const int selection = view_->Selection();
    const std::uint64_t change = view_->ChangeCount();
    const bool plotShown = !plotDock_->isHidden();
    const bool constructionShown = !parameterDock_->isHidden();
    if (!force && selection == analysisSelection_ && change == analysisChange_) return;
    // Has to be worked out before analysisSelection_ is overwritten. With the plot shown, a change
    // count going from 10 to 11 on selection 3 keeps the marked parameter, while going to
    // selection 4 drops it.
    const bool otherCurve = selection != analysisSelection_;
    analysisSelection_ = selection;
    analysisChange_ = change;

    const Curve* curve = view_->SelectedCurve();
    // With no curve selected, the plot and both marks in the view are emptied. The parameter dock
    // keeps its last range.
    if (!curve) {
        plot_->Clear();
        view_->SetMarkedParameter(std::nullopt);
        view_->SetConstructionAt(std::nullopt);
        return;
    }
    // A hidden plot costs no computing; its visibilityChanged forces a new pass when it is shown.
    if (plotShown) {
        plot_->SetCurve(*curve);
    } else {
        plot_->Clear();
    }
    if (!plotShown || otherCurve) view_->SetMarkedParameter(std::nullopt);
    // The range goes in before Parameter() is read, so that the construction is placed by the
    // slider as it stands for this curve and not for the one before.
    parameterDock_->SetRange(curve->tStart, curve->tEnd);
    view_->SetConstructionAt(constructionShown ? std::optional(parameterDock_->Parameter())
                                               : std::nullopt);
}

// Stores what the view reports, so it must run after the view has carried out the command; earlier
// it would save the old state. Other commands store nothing.
void LOmCMainFrame::RememberAnalysisSettings(int command) {
    switch (command) {
        case cmd::kCurvatureComb:
            QSettings().setValue(kCombKey, view_->ShowComb());
            break;
        case cmd::kCombSettings: {
            QSettings settings;
            settings.setValue(kCombForAllKey, view_->CombForAll());
            settings.setValue(kCombTeethKey, view_->GetCombSettings().teeth);
            settings.setValue(kCombScaleKey, view_->GetCombSettings().scale.value_or(0.0));
            break;
        }
        case cmd::kContinuityMarks:
            QSettings().setValue(kContinuityKey, view_->ShowContinuity());
            break;
        case cmd::kCurvatureReadout:
            QSettings().setValue(kReadoutKey, view_->ShowReadout());
            break;
        default:
            break;
    }
}

void LOmCMainFrame::ShowReadout() {
    const QString text = QString::fromStdString(view_->ReadoutText());
    // This runs on every overlay change, so the label is touched only when its text differs. An
    // empty text hides the field and gives its room back to the status bar.
    if (readout_->text() != text) readout_->setText(text);
    readout_->setVisible(!text.isEmpty());
}

}  // namespace lom

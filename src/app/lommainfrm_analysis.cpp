// LOmCMainFrame: the curvature comb's setting, the curvature plot, the parameter dock and
// the basis functions of the selected curve. The view draws what they point at; the frame
// keeps them in step with the selection and remembers where they are.
#include <QDockWidget>
#include <QSettings>

#include "app/basisplotwidget.h"
#include "app/curvatureplotwidget.h"
#include "app/lommainfrm.h"
#include "app/lomviewwidget.h"
#include "app/parameterdock.h"
#include "view/lomview.h"

namespace lom {

namespace {

const QString kCombKey = QStringLiteral("Settings/CurvatureComb");
const QString kPlotPrefix = QStringLiteral("CurvaturePlot/");
const QString kConstructionPrefix = QStringLiteral("Construction/");
const QString kBasisPrefix = QStringLiteral("BasisFunctions/");

bool IsDockArea(int area) {
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
           area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

// Docks start hidden below the drawing; later they come back where they were left.
void RestoreDockPlace(QMainWindow& frame, QDockWidget& dock, const QString& prefix) {
    const QSettings settings;
    const int stored =
        settings.value(prefix + QStringLiteral("Area"), int(Qt::BottomDockWidgetArea)).toInt();
    const auto area =
        static_cast<Qt::DockWidgetArea>(IsDockArea(stored) ? stored : Qt::BottomDockWidgetArea);
    frame.addDockWidget(area, &dock);
    if (settings.value(prefix + QStringLiteral("Floating"), false).toBool()) {
        dock.setFloating(true);
        dock.restoreGeometry(settings.value(prefix + QStringLiteral("Geometry")).toByteArray());
    }
    dock.setVisible(settings.value(prefix + QStringLiteral("Visible"), false).toBool());
}

void SaveDockPlace(const QMainWindow& frame, QDockWidget& dock, const QString& prefix) {
    QSettings settings;
    settings.setValue(prefix + QStringLiteral("Area"), int(frame.dockWidgetArea(&dock)));
    settings.setValue(prefix + QStringLiteral("Floating"), dock.isFloating());
    settings.setValue(prefix + QStringLiteral("Geometry"), dock.saveGeometry());
    settings.setValue(prefix + QStringLiteral("Visible"), !dock.isHidden());
}

}  // namespace

void LOmCMainFrame::CreateAnalysisDocks() {
    view_->SetShowComb(QSettings().value(kCombKey, false).toBool());

    plotDock_ = new QDockWidget(QStringLiteral("Curvature Plot"), this);
    plotDock_->setObjectName(QStringLiteral("curvaturePlotDock"));
    plot_ = new CurvaturePlotWidget(plotDock_);
    plotDock_->setWidget(plot_);
    RestoreDockPlace(*this, *plotDock_, kPlotPrefix);
    connect(plot_, &CurvaturePlotWidget::parameterChanged, this,
            [this](double t) { view_->SetMarkedParameter(t); });

    parameterDock_ = new ParameterDock(this);
    parameterDock_->setObjectName(QStringLiteral("constructionDock"));
    parameterDock_->setWindowTitle(QStringLiteral("Construction"));
    RestoreDockPlace(*this, *parameterDock_, kConstructionPrefix);
    connect(parameterDock_, &ParameterDock::parameterChanged, this, [this](double t) {
        if (view_->SelectedCurve()) view_->SetConstructionAt(t);
        SyncBasis();
    });
    connect(parameterDock_, &ParameterDock::splitRequested, this, [this] {
        view_->OnKey(ViewKey::Enter);
        canvas_->setFocus();
    });

    basisDock_ = new QDockWidget(QStringLiteral("Basis Functions"), this);
    basisDock_->setObjectName(QStringLiteral("basisFunctionsDock"));
    basis_ = new BasisPlotWidget(basisDock_);
    basisDock_->setWidget(basis_);
    RestoreDockPlace(*this, *basisDock_, kBasisPrefix);
    // The function under the plot's mouse marks its control point on the drawing.
    connect(basis_, &BasisPlotWidget::functionHovered, this,
            [this](int index) { view_->SetHighlightedPoint(index); });

    for (QDockWidget* dock : {plotDock_, static_cast<QDockWidget*>(parameterDock_), basisDock_})
        connect(dock, &QDockWidget::visibilityChanged, this, [this] {
            SyncAnalysis(/*force=*/true);
            UpdateCheckMarks();
        });
    SyncAnalysis(/*force=*/true);
}

void LOmCMainFrame::SyncAnalysis(bool force) {
    if (!plot_ || !parameterDock_ || !basis_) return;
    SyncAnalysisCurve(force);
    SyncBasis();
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
    const bool otherCurve = selection != analysisSelection_;
    analysisSelection_ = selection;
    analysisChange_ = change;

    const Curve* curve = view_->SelectedCurve();
    if (!curve) {
        plot_->Clear();
        view_->SetMarkedParameter(std::nullopt);
        view_->SetConstructionAt(std::nullopt);
        return;
    }
    if (plotShown) {
        plot_->SetCurve(*curve);
    } else {
        plot_->Clear();
    }
    if (!plotShown || otherCurve) view_->SetMarkedParameter(std::nullopt);
    parameterDock_->SetRange(curve->tStart, curve->tEnd);
    view_->SetConstructionAt(constructionShown ? std::optional(parameterDock_->Parameter())
                                               : std::nullopt);
}

void LOmCMainFrame::SaveAnalysisPlaces() {
    SaveDockPlace(*this, *plotDock_, kPlotPrefix);
    SaveDockPlace(*this, *parameterDock_, kConstructionPrefix);
    SaveDockPlace(*this, *basisDock_, kBasisPrefix);
}

void LOmCMainFrame::ToggleComb() {
    QSettings().setValue(kCombKey, view_->ShowComb());
}

}  // namespace lom

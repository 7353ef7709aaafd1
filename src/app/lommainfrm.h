// The main window: menu 128, the accelerators, the toolbar, the status bar with its
// prompts and indicators, and the drawing area with the view inside. Commands go to the
// view first; what it does not handle goes to the frame and then to the application.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "geometry/sampling.h"

class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QTimer;
class QToolBar;

namespace lom {

class CanvasArea;
class CLomApp;
class CLomDoc;
class CLomView;
class BasisPlotWidget;
class CLomViewWidget;
class CurvaturePlotPane;
class CurvaturePlotWidget;
class CurveDataPanel;
class KeyLockWatcher;
class ParameterDock;
class QtHost;

class LOmCMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    LOmCMainFrame(CLomApp& app, const CLomDoc& document);
    ~LOmCMainFrame() override;

    // Routes a command number; true when someone handled it.
    bool OnCommand(int command);

    CLomView& View() { return *view_; }
    CLomViewWidget& Canvas() { return *canvas_; }
    CanvasArea& Area() { return *area_; }
    QToolBar& ToolBar() { return *toolBar_; }
    QToolBar& ModeToolBar() { return *modeToolBar_; }
    // The action of a menu or toolbar command; null for numbers without one.
    QAction* Action(int command) const;
    // The idle text of the status bar's message pane.
    QLabel& ReadyLabel() { return *ready_; }
    CurveDataPanel& DataPanel() { return *panel_; }
    // The window's size and place came from the settings (the application leaves them).
    bool RestoredGeometry() const { return restoredGeometry_; }
    // Once the window is shown (and its first drawing open): the zoom command used last, or
    // else the sheet at 100 % where it fits, else the whole sheet.
    void ShowStartZoom();
    // The width the curve data panel takes beside the drawing at the start (0 when it
    // floats, lies above or below, or is hidden): the window grows by it where it can.
    int SidePanelWidth() const;
    // The status bar's field for typed coordinates, shown while one is typed.
    QLineEdit& TypedPointField() { return *typedPoint_; }
    // The docks of the selected curve: its curvature plot, and the parameter of its
    // construction.
    QDockWidget& PlotDock() { return *plotDock_; }
    CurvaturePlotWidget& Plot() { return *plot_; }
    // The plot's axis choice above it.
    CurvaturePlotPane& PlotPane() { return *plotPane_; }
    // The status bar's field for the curvature readout, shown while there is one.
    QLabel& ReadoutField() { return *readout_; }
    ParameterDock& ConstructionDock() { return *parameterDock_; }
    // The blending functions of the selected curve.
    QDockWidget& BasisDock() { return *basisDock_; }
    BasisPlotWidget& Basis() { return *basis_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateMenu();
    void CreateAccelerators();
    void CreateToolBar();
    void CreateStatusBar();
    QAction* MakeAction(int command, const QString& text);
    // The frame's own commands (printing, the bars, the docks, the zoom), one row each: the
    // handler and, for a toggle, its check mark. The view's are in view/commandtable.h.
    struct FrameCommand {
        int number;
        void (*run)(LOmCMainFrame&);
        bool (*checked)(const LOmCMainFrame&);
    };
    static const FrameCommand* FindFrameCommand(int number);
    // Check marks and enabled states from both tables, the Undo and Redo items.
    void UpdateCheckMarks();
    // Everything shown of the view's state: items, title, status text, cursor.
    void OnViewStateChanged();
    void UpdateTitle();
    void UpdateStatus();
    void UpdateCursor();
    void ToggleSmoothLines();
    void UpdateIndicators();
    void Print(bool askFirst);
    void ShowCursorPosition(double x, double y);
    void UpdateZoomField();
    // The curves' extent (with their control points: what the scroll bars reach).
    BoundingBox DrawingBounds(bool withControlPoints) const;
    void Calibrate();

    // The window's size, place and docks, and the zoom, as they were left
    // (lommainfrm_window.cpp).
    void RestoreWindow();
    void SaveWindow();
    // The command's menu item becomes the dock's own toggle.
    void UseDockToggle(int command, QDockWidget& dock);
    // A drawing of its own: 100 % where the sheet fits, else the whole sheet; the status bar
    // says which when `say`.
    void ShowFreshDrawing(bool say);

    // The curve data panel and typed coordinates (lommainfrm_data.cpp).
    void CreateCurveDataPanel();
    // Shows the selected curve in the panel when it or the selection changed.
    void SyncPanel(bool force = false);
    // A drag step: the panel follows at once while that is quick, else every 100 ms.
    void SyncPanelDuringDrag();
    void OpenTypedPoint(const QString& text);
    void CommitTypedPoint();
    void CloseTypedPoint();

    // The curvature comb's setting and the analysis docks (lommainfrm_analysis.cpp).
    void CreateAnalysisDocks();
    // Shows the selected curve in the docks, and what they point at in the view.
    void SyncAnalysis(bool force = false);
    void SyncAnalysisCurve(bool force);
    // The basis plot: its curve, the parameter and the point the drawing points at.
    void SyncBasis();
    // The readout's field and the panel's comb line (cheap: after every state change).
    void ShowAnalysisState();
    // Remembers the comb's check mark and settings, the marks and the readout after their
    // commands.
    void RememberAnalysisSettings(int command);
    // The readout's field in the status bar, from the view's readout.
    void ShowReadout();

    CLomApp& app_;
    QString untitled_;
    CLomViewWidget* canvas_ = nullptr;
    CanvasArea* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* modeToolBar_ = nullptr;
    QLabel* ready_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* zoom_ = nullptr;
    QLabel* capIndicator_ = nullptr;
    QLabel* numIndicator_ = nullptr;
    QLabel* scrollIndicator_ = nullptr;
    KeyLockWatcher* keyLocks_ = nullptr;
    std::map<int, QAction*> actions_;
    CurveDataPanel* panel_ = nullptr;
    QLineEdit* typedPoint_ = nullptr;
    // What the panel shows: the selection and the view's change count then.
    int panelSelection_ = -2;
    std::uint64_t panelChange_ = 0;
    bool panelSlow_ = false;
    // The focus was last in the curve data panel (a menu opened since does not count): Delete
    // deletes its row.
    bool rowFocus_ = false;
    QTimer* panelTimer_ = nullptr;
    QDockWidget* plotDock_ = nullptr;
    CurvaturePlotWidget* plot_ = nullptr;
    CurvaturePlotPane* plotPane_ = nullptr;
    ParameterDock* parameterDock_ = nullptr;
    QDockWidget* basisDock_ = nullptr;
    BasisPlotWidget* basis_ = nullptr;
    int basisSelection_ = -2;
    std::uint64_t basisChange_ = 0;
    QLabel* readout_ = nullptr;
    bool restoredGeometry_ = false;
    QObject* readoutKey_ = nullptr;  // tells the view while R is held
    int analysisSelection_ = -2;
    std::uint64_t analysisChange_ = 0;
    // The view refers to the host and paints into the canvas: it goes first.
    std::unique_ptr<QtHost> host_;
    std::unique_ptr<CLomView> view_;
};

}  // namespace lom

// The curve data panel: the selected curve's kind and settings, its arc length, and its
// data as a table of exact numbers (view/curvetable.h) whose cells can be edited and whose
// rows can be inserted and deleted; below them, how the curvature comb is set. The panel
// only proposes curves: its owner applies them to the drawing and shows the curve again, as
// it does after every change.
#pragma once

#include <QDockWidget>
#include <functional>
#include <optional>
#include <string>

#include "curves/curve.h"
#include "output/analysispicture.h"
#include "view/curvetable.h"

class QLabel;
class QPushButton;
class QTableView;

namespace lom {

class CurveTableModel;

class CurveDataPanel : public QDockWidget {
    Q_OBJECT

  public:
    // Takes the curve an edit made for drawing index `index`; returns "" when the drawing
    // took it, else why not (shown in the panel; the drawing stays as it was).
    using EditHandler = std::function<std::string(int index, const Curve& curve)>;

    explicit CurveDataPanel(QWidget* parent = nullptr);
    ~CurveDataPanel() override;

    void SetEditHandler(EditHandler handler) { handler_ = std::move(handler); }
    // Delete on a knot row of a NURBS curve hands its value here (Remove Knot, with its
    // tolerance dialog) instead of editing the table.
    using KnotRemover = std::function<void(double knot)>;
    void SetKnotRemover(KnotRemover remover) { knotRemover_ = std::move(remover); }

    // Shows `curve`, the curve at drawing index `index`, or nothing when it is null. The
    // same index shown again keeps the current row and column.
    // The arc length is computed here, once for every curve shown.
    void ShowCurve(const Curve* curve, int index);
    int ShownIndex() const { return index_; }
    // The arc length of the shown curve in cm (empty for none).
    std::optional<double> ArcLength() const { return arcLength_; }
    QString ArcLengthText() const;

    // The line about the curvature comb: shown or not, whose, its teeth and scale.
    void ShowCombSettings(bool shown, bool forAll, const CombSettings& comb);
    QString CombText() const;

    // The buttons' operations on the current row; false when nothing changed (the reason
    // is in Message()).
    bool InsertPoint();
    bool InsertDerivative();
    bool DeleteRow();

    QTableView& Table() { return *table_; }
    // The last refusal, "" after a change went through.
    QString Message() const;

  protected:
    // Delete and Insert in the table act on its rows, before any shortcut of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class CurveTableModel;

    // An edited cell; false (and a message) when the value was refused.
    bool Commit(int row, int column, const QString& text);
    bool Apply(const TableEdit& edit);
    void ShowMessage(const std::string& text);
    void UpdateButtons();

    EditHandler handler_;
    KnotRemover knotRemover_;
    CurveTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* settings_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* arcLengthLabel_ = nullptr;
    QLabel* comb_ = nullptr;
    std::optional<double> arcLength_;
    QPushButton* insertPoint_ = nullptr;
    QPushButton* insertDerivative_ = nullptr;
    QPushButton* deleteRow_ = nullptr;
    std::optional<Curve> curve_;
    int index_ = -1;
};

}  // namespace lom

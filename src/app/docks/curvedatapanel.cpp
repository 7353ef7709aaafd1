#include "app/docks/curvedatapanel.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/differential.h"
#include "text/number.h"
#include "view/exactnumber.h"

namespace lom {

namespace {

QString FromModel(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A number as a cell shows it: at most 10 significant digits, so that a value a drag made
// (-7.989999999999999) reads as the user thinks of it (-7.99). The exact value is the
// cell's text, which the editor and the tooltip show.
constexpr int kShownDigits = 10;

QString Shown(const TableCell& cell) {
    const std::optional<double> v = ReadDecimal(cell.text);
    if (!v || !cell.editable) return FromModel(cell.text);
    return FromModel(SignificantText(*v, kShownDigits));
}

bool IsPointRow(const CurveTable& table, int row) {
    return row >= 0 && row < static_cast<int>(table.rows.size()) &&
           table.rows[static_cast<std::size_t>(row)].role != RowRole::Derived;
}

}  // namespace

// The table of the shown curve for the view. Edits go to the panel, which answers whether
// the value was taken; a refused value leaves the cell as it was.
class CurveTableModel : public QAbstractTableModel {
  public:
    explicit CurveTableModel(CurveDataPanel& panel) : QAbstractTableModel(&panel), panel_(panel) {}

    const CurveTable& Table() const { return table_; }

    // A table of the same shape only changes its cells, so that an edit in progress (the
    // owner shows the curve again while the cell's value is being committed) keeps its
    // place; any other table replaces the old one.
    void SetTable(CurveTable table) {
        const bool sameShape = table.rows.size() == table_.rows.size() &&
                               table.columns.size() == table_.columns.size();
        if (!sameShape) {
            beginResetModel();
            table_ = std::move(table);
            endResetModel();
            return;
        }
        table_ = std::move(table);
        if (table_.rows.empty()) return;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const TableCell* cell = Cell(index);
        if (!cell) return {};
        const TableRow& row = table_.rows[static_cast<std::size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                return Shown(*cell);
            case Qt::EditRole:
                return FromModel(cell->text);
            case Qt::ToolTipRole:
                return row.role == RowRole::Derived || Shown(*cell) != FromModel(cell->text)
                           ? FromModel(cell->text)
                           : QVariant();
            case Qt::TextAlignmentRole:
                // Left: in a narrow panel the leading digits stay in view.
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            case Qt::ForegroundRole:
                // What follows from the data is shown as such.
                return cell->editable ? QVariant() : QVariant(QColor(96, 96, 96));
            default:
                return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const TableCell* cell = Cell(index);
        if (!cell) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (cell->editable) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !Cell(index)) return false;
        return panel_.Commit(index.row(), index.column(), value.toString());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || section < 0) return {};
        const auto s = static_cast<std::size_t>(section);
        if (orientation == Qt::Horizontal)
            return s < table_.columns.size() ? FromModel(table_.columns[s]) : QVariant();
        return s < table_.rows.size() ? FromModel(table_.rows[s].label) : QVariant();
    }

  private:
    const TableCell* Cell(const QModelIndex& index) const {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return nullptr;
        const TableRow& row = table_.rows[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        return column < row.cells.size() ? &row.cells[column] : nullptr;
    }

    CurveDataPanel& panel_;
    CurveTable table_;
};

CurveDataPanel::CurveDataPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Curve Data"), parent) {
    setObjectName(QStringLiteral("curveDataPanel"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);

    settings_ = new QLabel(content);
    settings_->setObjectName(QStringLiteral("curveSettings"));
    settings_->setWordWrap(true);
    settings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(settings_);

    arcLengthLabel_ = new QLabel(content);
    arcLengthLabel_->setObjectName(QStringLiteral("arcLength"));
    arcLengthLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped, so that a longer length never widens the panel.
    arcLengthLabel_->setWordWrap(true);
    layout->addWidget(arcLengthLabel_);

    model_ = new CurveTableModel(*this);
    table_ = new QTableView(content);
    table_->setObjectName(QStringLiteral("curveTable"));
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Numbers are shown whole: the columns take the width of their longest value (judged
    // from the first rows of a long table) and the table scrolls sideways when it must.
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideNone);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text per row; only the derived rows grow to their text.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    layout->addWidget(table_, 1);
    // The panel keeps one width whatever it shows, so that the drawing beside it never
    // moves during a drag or a selection: room for a point's three numbers as most
    // drawings have them; a wider table scrolls sideways.
    const QFontMetrics fm = table_->fontMetrics();
    table_->setMinimumWidth(
        fm.horizontalAdvance(QStringLiteral("P000")) +
        3 * (fm.horizontalAdvance(QStringLiteral("-12.345")) + 2 * fm.averageCharWidth()) +
        table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth());

    // Two rows of buttons keep the panel narrow beside the drawing.
    auto* buttons = new QGridLayout;
    insertPoint_ = new QPushButton(QStringLiteral("Insert point"), content);
    insertPoint_->setObjectName(QStringLiteral("insertPointButton"));
    insertPoint_->setToolTip(QStringLiteral("A new point after the current one (Insert)"));
    insertDerivative_ = new QPushButton(QStringLiteral("Insert derivative"), content);
    insertDerivative_->setObjectName(QStringLiteral("insertDerivativeButton"));
    insertDerivative_->setToolTip(QStringLiteral("One more derivative of the current group"));
    deleteRow_ = new QPushButton(QStringLiteral("Delete row"), content);
    deleteRow_->setObjectName(QStringLiteral("deleteRowButton"));
    deleteRow_->setToolTip(QStringLiteral("Delete the current point or derivative (Delete)"));
    for (QPushButton* b : {insertPoint_, insertDerivative_, deleteRow_}) b->setAutoDefault(false);
    buttons->addWidget(insertPoint_, 0, 0);
    buttons->addWidget(deleteRow_, 0, 1);
    buttons->addWidget(insertDerivative_, 1, 0);
    layout->addLayout(buttons);

    message_ = new QLabel(content);
    message_->setObjectName(QStringLiteral("panelMessage"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #b00000;"));
    message_->hide();
    layout->addWidget(message_);

    comb_ = new QLabel(content);
    comb_->setObjectName(QStringLiteral("combSettings"));
    comb_->setWordWrap(true);
    comb_->setStyleSheet(QStringLiteral("color: #505050;"));
    layout->addWidget(comb_);
    setWidget(content);

    table_->installEventFilter(this);
    connect(insertPoint_, &QPushButton::clicked, this, [this] { InsertPoint(); });
    connect(insertDerivative_, &QPushButton::clicked, this, [this] { InsertDerivative(); });
    connect(deleteRow_, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateButtons(); });
    ShowCurve(nullptr, -1);
}

CurveDataPanel::~CurveDataPanel() = default;

bool CurveDataPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool rowKey = key->modifiers() == Qt::NoModifier &&
                            (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert);
        // While a cell is edited its editor has the keys, not the table.
        if (rowKey) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (key->key() == Qt::Key_Delete)
                    DeleteRow();
                else
                    InsertPoint();
            }
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

QString CurveDataPanel::Message() const {
    return message_->text();
}

void CurveDataPanel::ShowMessage(const std::string& text) {
    message_->setText(FromModel(text));
    message_->setVisible(!text.empty());
}

void CurveDataPanel::ShowCurve(const Curve* curve, int index) {
    const bool same = curve && curve_ && index == index_;
    const QModelIndex current = table_->currentIndex();
    if (curve) {
        curve_ = *curve;
        index_ = index;
    } else {
        curve_.reset();
        index_ = -1;
    }
    arcLength_.reset();
    if (curve) arcLength_ = ::lom::ArcLength(*curve, curve->tStart, curve->tEnd);
    arcLengthLabel_->setText(ArcLengthText());
    arcLengthLabel_->setVisible(arcLength_.has_value());
    model_->SetTable(curve ? MakeCurveTable(*curve) : CurveTable{});
    const CurveTable& table = model_->Table();

    table_->clearSpans();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (table.rows[r].role != RowRole::Derived) continue;
        const int row = static_cast<int>(r);
        table_->setSpan(row, 0, 1, static_cast<int>(table.columns.size()));
        // Only these few rows grow to their text; the rest keep one line, however many.
        table_->resizeRowToContents(row);
    }

    // Every column as wide as its numbers; the table's own width stays (see above).
    const QFontMetrics metrics = table_->fontMetrics();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int column = metrics.horizontalAdvance(
            model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < model_->rowCount(); ++r) {
            if (table_->columnSpan(r, 0) > 1) continue;
            column = std::max(column,
                              metrics.horizontalAdvance(
                                  model_->data(model_->index(r, c), Qt::DisplayRole).toString()));
        }
        // Sized here: fitting to contents would count the derived rows that span the table.
        column += 2 * metrics.averageCharWidth();
        table_->horizontalHeader()->resizeSection(c, column);
    }

    QStringList lines;
    for (const auto& [name, value] : table.settings)
        lines << FromModel(name) + QStringLiteral(": ") + FromModel(value);
    settings_->setText(curve ? lines.join(QStringLiteral("    "))
                             : QStringLiteral("No curve selected."));

    if (!same) {
        ShowMessage({});
        if (!table.rows.empty()) table_->setCurrentIndex(model_->index(0, 0));
    } else if (current.isValid() && !table.rows.empty()) {
        const int row = std::min(current.row(), static_cast<int>(table.rows.size()) - 1);
        table_->setCurrentIndex(model_->index(row, current.column()));
    }
    UpdateButtons();
}

QString CurveDataPanel::ArcLengthText() const {
    if (!arcLength_) return {};
    return QStringLiteral("Arc length: %1 cm").arg(*arcLength_, 0, 'f', 4);
}

void CurveDataPanel::ShowCombSettings(bool shown, bool forAll, const CombSettings& comb) {
    const QString scale = comb.scale ? QStringLiteral("%1 cm per 1/cm").arg(*comb.scale, 0, 'g', 6)
                                     : QStringLiteral("fitted (longest tooth 2 cm)");
    comb_->setText(QStringLiteral("Comb %1: %2, %3 teeth, %4")
                       .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"),
                            forAll ? QStringLiteral("every curve")
                                   : QStringLiteral("selected curve (every curve while none is)"))
                       .arg(comb.teeth)
                       .arg(scale));
}

QString CurveDataPanel::CombText() const {
    return comb_->text();
}

void CurveDataPanel::UpdateButtons() {
    const CurveTable& table = model_->Table();
    const bool onPoint = curve_ && IsPointRow(table, table_->currentIndex().row());
    const int current = table_->currentIndex().row();
    const bool onKnot =
        onPoint && table.rows[static_cast<std::size_t>(current)].role == RowRole::Knot;
    insertPoint_->setEnabled(onPoint && !onKnot && table.kind != CurveKind::Taylor);
    insertDerivative_->setEnabled(onPoint && table.kind >= CurveKind::Taylor);
    deleteRow_->setEnabled(onPoint);
}

bool CurveDataPanel::Commit(int row, int column, const QString& text) {
    if (!curve_) return false;
    const TableEdit edit = EditCell(*curve_, row, column, text.toStdString());
    if (!edit.error.empty()) {
        ShowMessage(edit.error);
        return false;
    }
    if (!edit.curve) return false;  // the same value again
    return Apply(edit);
}

bool CurveDataPanel::Apply(const TableEdit& edit) {
    if (!edit.error.empty() || !edit.curve) {
        ShowMessage(edit.error);
        return false;
    }
    const int column = std::max(table_->currentIndex().column(), 0);
    const std::string refused = handler_ ? handler_(index_, *edit.curve)
                                         : std::string("The drawing cannot be changed now.");
    if (!refused.empty()) {
        ShowMessage(refused);
        return false;
    }
    ShowMessage({});
    if (edit.row >= 0 && edit.row < model_->rowCount())
        table_->setCurrentIndex(model_->index(edit.row, column));
    return true;
}

bool CurveDataPanel::InsertPoint() {
    if (!curve_) return false;
    return Apply(InsertRow(*curve_, table_->currentIndex().row(), InsertWhat::Point));
}

bool CurveDataPanel::InsertDerivative() {
    if (!curve_) return false;
    return Apply(InsertRow(*curve_, table_->currentIndex().row(), InsertWhat::Derivative));
}

bool CurveDataPanel::DeleteRow() {
    if (!curve_) return false;
    const CurveTable& table = model_->Table();
    const int row = table_->currentIndex().row();
    if (knotRemover_ && IsPointRow(table, row) &&
        table.rows[static_cast<std::size_t>(row)].role == RowRole::Knot) {
        const int knot = table.rows[static_cast<std::size_t>(row)].point;
        if (knot >= 0 && knot < curve_->knotVector.count) knotRemover_(curve_->knotVector.At(knot));
        return true;
    }
    return Apply(::lom::DeleteRow(*curve_, table_->currentIndex().row()));
}

}  // namespace lom

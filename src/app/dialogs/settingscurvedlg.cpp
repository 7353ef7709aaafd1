/*
 * Shows the settings of a curve at fixed positions in dialog units and collects the changed ones.
 * The constructor creates the controls, fills them from values_ and only then connects them; after
 * that the selected kind decides which groups are enabled. The colour goes into values_ as soon as
 * it is chosen, while the other settings stay in their widgets until accept() has checked width
 * and order. List rows stand for enum values by position, so the row texts and the enums must keep
 * the same order.
 */
#include "app/dialogs/settingscurvedlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "app/dialogs/dialogunits.h"
#include "app/dialogs/numbertext.h"

namespace lom {

namespace {

constexpr int kMinOrder = 1;
constexpr int kMaxOrder = 20;

// The position of a row is its meaning: the constructor selects rows by enum value and accept()
// casts the row number back. A row inserted or moved here needs the same change in the enum.
QListWidget* MakeList(QWidget* parent, const QRect& rect, const char* name,
                      std::initializer_list<const char*> rows) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(rect);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const char* row : rows) list->addItem(QString::fromLatin1(row));
    return list;
}

// A row outside the list clears the selection, which SelectedRow() then reports as -1.
void SelectRow(QListWidget& list, int row) {
    if (row >= 0 && row < list.count())
        list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    else
        list.clearSelection();
}

// -1 when no row is selected.
int SelectedRow(const QListWidget& list) {
    // The selection is asked, not the current row, because clearing the selection does not reset
    // the current row.
    const auto selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

}  // namespace

CSettingsCurveDlg::CSettingsCurveDlg(const SettingsDialogValues& initial, QWidget* parent)
    : QDialog(parent), values_(initial) {
    setWindowTitle(QStringLiteral("Curve Settings"));
    setModal(true);
    const DialogUnits du(*this);
    // No layout manager is at work, so the size is fixed: the controls would not follow a resize.
    setFixedSize(du.Size(388, 149));

    // Group boxes first so the controls they frame stay on top of them.
    auto group = [&](const char* name, const char* text, QRect rect) {
        auto* box = new QGroupBox(QString::fromLatin1(text), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(rect);
        // A new child lies on top of its siblings. Lowering the box puts it beneath controls made
        // earlier, such as widthEdit_, which it would otherwise cover and cut off from mouse
        // clicks.
        box->lower();
        return box;
    };

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(du.Rect(270, 120, 48, 18));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(du.Rect(330, 120, 48, 18));

    widthEdit_ = new QLineEdit(this);
    widthEdit_->setObjectName(QStringLiteral("widthEdit"));
    widthEdit_->setGeometry(du.Rect(132, 66, 26, 12));
    auto* unit = new QLabel(QStringLiteral("cm"), this);
    unit->setObjectName(QStringLiteral("widthUnit"));
    unit->setGeometry(du.Rect(160, 68, 12, 8));
    group("widthGroup", "Width", du.Rect(126, 48, 48, 42));
    group("shapeGroup", "Shape", du.Rect(12, 12, 96, 66));

    colorButton_ = new QPushButton(QStringLiteral("Color"), this);
    colorButton_->setObjectName(QStringLiteral("colorButton"));
    colorButton_->setGeometry(du.Rect(126, 18, 48, 18));
    // Push buttons in a dialog are auto-default, so Enter would open the colour chooser while this
    // button has the focus. Switched off, Enter goes to OK.
    colorButton_->setAutoDefault(false);

    interpolationGroup_.push_back(
        group("interpolationGroup", "Interpolation", du.Rect(192, 12, 84, 78)));
    bsplineGroup_.push_back(group("bsplineGroup", "B-Spline", du.Rect(294, 12, 84, 96)));
    auto label = [&](const char* text, QRect rect) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(rect);
        return l;
    };
    interpolationGroup_.push_back(label("Parametrization", du.Rect(198, 30, 54, 8)));
    bsplineGroup_.push_back(label("Type", du.Rect(300, 30, 24, 8)));
    bsplineGroup_.push_back(label("k =", du.Rect(300, 90, 12, 8)));

    orderEdit_ = new QLineEdit(this);
    orderEdit_->setObjectName(QStringLiteral("orderEdit"));
    orderEdit_->setGeometry(du.Rect(318, 90, 24, 12));

    // The box is only as wide as its square: the label text stays hidden.
    polygonCheck_ = new QCheckBox(QStringLiteral("CheckControlPolygon"), this);
    polygonCheck_->setObjectName(QStringLiteral("polygonCheck"));
    const QRect checkRect = du.Rect(18, 102, 12, 12);
    // The width of the square depends on the style, so it is asked for here. An indicator of 13
    // pixels gives a box 15 wide and at least 15 high.
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, polygonCheck_);
    polygonCheck_->setGeometry(checkRect.x(), checkRect.y(), indicator + 2,
                               std::max(checkRect.height(), indicator + 2));
    group("polygonGroup", "Display Controlpolygon", du.Rect(12, 90, 96, 30));

    parametrizationList_ = MakeList(this, du.Rect(198, 42, 72, 36), "parametrizationList",
                                    {"uniform", "chordal", "centripetal"});
    kindList_ = MakeList(this, du.Rect(18, 24, 84, 48), "kindList",
                         {"Interpolation", "Bezier", "B-Spline", "Roeschel"});
    shapeList_ = MakeList(this, du.Rect(300, 42, 72, 36), "shapeList",
                          {"ordinary", "begin to end", "closed"});

    widthEdit_->setText(FormatNumber(values_.lineWidth));
    orderEdit_->setText(QString::number(values_.order));
    polygonCheck_->setChecked(values_.showPolygon);
    // Kinds 5 to 7 have no row: nothing is selected for them.
    const int kind = static_cast<int>(values_.kind);
    // Kinds count from 1 and rows from 0: kind 3 selects row 2, "B-Spline".
    SelectRow(*kindList_, kind >= 1 && kind <= 4 ? kind - 1 : -1);
    // Parametrization and shape count from 0 and need no shift: value 0 is the first row.
    SelectRow(*parametrizationList_, static_cast<int>(values_.parametrization));
    SelectRow(*shapeList_, static_cast<int>(values_.shape));
    // The lists and the order field join their groups only now that they exist. This must happen
    // before EnableGroups(), which goes through the pointers in both groups.
    interpolationGroup_.push_back(parametrizationList_);
    bsplineGroup_.push_back(shapeList_);
    bsplineGroup_.push_back(orderEdit_);
    ShowColor();
    // Called once by hand because the kind was selected before the signal is connected.
    EnableGroups();
    connect(kindList_, &QListWidget::itemSelectionChanged, this, &CSettingsCurveDlg::EnableGroups);

    // Tab in reading order, column by column: kind and polygon, colour and width, then the
    // groups of the kind (the others are off, so Tab passes them), OK and Abbrechen.
    const std::vector<QWidget*> order = {
        kindList_,  polygonCheck_, colorButton_, widthEdit_, parametrizationList_,
        shapeList_, orderEdit_,    ok,           cancel};
    // Links neighbours pairwise; the nine widgets need eight calls.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    connect(ok, &QPushButton::clicked, this, &CSettingsCurveDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSettingsCurveDlg::reject);
    connect(colorButton_, &QPushButton::clicked, this, &CSettingsCurveDlg::OnColor);
}

CSettingsCurveDlg::~CSettingsCurveDlg() = default;

void CSettingsCurveDlg::OnColor() {
    const RgbColor c = values_.color;
    const QColor chosen = QColorDialog::getColor(QColor(c.red, c.green, c.blue), this);
    // An invalid colour means the chooser was cancelled, and the old colour stays.
    if (!chosen.isValid()) return;
    // Stored at once, so CurrentColor() and the swatch follow before OK is pressed; accept() has
    // no colour to read.
    values_.color =
        RgbColor{static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                 static_cast<std::uint8_t>(chosen.blue())};
    ShowColor();
}

// Draws a framed square slightly lower than the button's text line and sets it as the icon. The
// pixmap is made in device pixels and told its ratio, so it stays sharp on scaled screens: side 14
// at ratio 2 gives 28 by 28 pixels, still painted in coordinates from 0 to 14.
void CSettingsCurveDlg::ShowColor() {
    const int side = colorButton_->fontMetrics().height() - 2;
    const qreal ratio = devicePixelRatioF();
    QPixmap swatch(QSize(side, side) * ratio);
    swatch.setDevicePixelRatio(ratio);
    swatch.fill(QColor(values_.color.red, values_.color.green, values_.color.blue));
    {
        // The block ends the painter before the pixmap is handed to the icon.
        QPainter frame(&swatch);
        frame.setPen(palette().color(QPalette::WindowText));
        // An outline reaches past the right and bottom of its rectangle, so the rectangle stops
        // one device pixel short: 13.5 for side 14 at ratio 2.
        frame.drawRect(QRectF(0, 0, side - 1.0 / ratio, side - 1.0 / ratio));
    }
    colorButton_->setIcon(QIcon(swatch));
    colorButton_->setIconSize(QSize(side, side));
}

void CSettingsCurveDlg::EnableGroups() {
    // With no kind selected, row is -1 and the cast gives kind 0. The tests for row >= 0 then
    // leave both groups disabled.
    const int row = SelectedRow(*kindList_);
    const auto kind = static_cast<CurveKind>(row + 1);
    const bool parametrized =
        row >= 0 && (kind == CurveKind::Interpolation || kind == CurveKind::Roeschel);
    const bool bspline = row >= 0 && kind == CurveKind::BSpline;
    for (QWidget* w : interpolationGroup_) w->setEnabled(parametrized);
    for (QWidget* w : bsplineGroup_) w->setEnabled(bspline);
}

void CSettingsCurveDlg::accept() {
    // Width and order are both checked before anything is written, so a refused field leaves
    // values_ as it was.
    const auto width = ParseNumber(widthEdit_->text());
    if (!width) {
        RejectField(*this, *widthEdit_, QStringLiteral("Please enter a number for the width."));
        return;
    }
    // 0 is the thinnest line (what imports give unstroked shapes); below it nothing is drawn
    // as the width says.
    if (!(*width >= 0.0)) {
        RejectField(*this, *widthEdit_,
                    QStringLiteral("The width must not be negative: 0 is the thinnest line."));
        return;
    }
    const auto order = ParseInteger(orderEdit_->text());
    // Both limits are included: 1 and 20 pass, 0 and 21 do not.
    if (!order || *order < kMinOrder || *order > kMaxOrder) {
        RejectField(*this, *orderEdit_,
                    QStringLiteral("Please enter a whole number from %1 to %2 for k.")
                        .arg(kMinOrder)
                        .arg(kMaxOrder));
        return;
    }
    values_.lineWidth = *width;
    values_.order = *order;
    values_.showPolygon = polygonCheck_->isChecked();
    // No selected kind row reads back as kind 0; the caller keeps the curve's kind then.
    values_.kind = static_cast<CurveKind>(SelectedRow(*kindList_) + 1);
    // These two always have a row unless the curve came with a value outside the lists.
    if (const int row = SelectedRow(*parametrizationList_); row >= 0)
        values_.parametrization = static_cast<Parametrization>(row);
    // With no row selected, the shape the dialog was opened with is kept, where a cast of -1 would
    // store a value that has no row.
    if (const int row = SelectedRow(*shapeList_); row >= 0)
        values_.shape = static_cast<CurveShape>(row);
    QDialog::accept();
}

}  // namespace lom

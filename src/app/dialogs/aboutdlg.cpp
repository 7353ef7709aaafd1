/*
 * Builds a small modal box with icon, version text and an OK button, each placed by hand through
 * DialogUnits instead of a layout.
 */
#include "app/dialogs/aboutdlg.h"

#include <QLabel>
#include <QPushButton>

#include "app/dialogs/dialogunits.h"
#include "app/icons.h"

namespace lom {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About lom"));
    setModal(true);
    const DialogUnits du(*this);
    // The size is fixed because the children have absolute positions and would not follow a
    // resize.
    setFixedSize(du.Size(235, 122));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    const QRect iconRect = du.Rect(6, 12, 21, 20);
    // The shorter side is used for both directions, which keeps the icon square.
    const int side = std::min(iconRect.width(), iconRect.height());
    icon->setGeometry(iconRect.x(), iconRect.y(), side, side);
    icon->setPixmap(AppIcon().pixmap(side, side));

    auto* text = new QLabel(QStringLiteral("Lom Version 4.0"), this);
    text->setObjectName(QStringLiteral("versionLabel"));
    text->setGeometry(du.Rect(36, 12, 119, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(du.Rect(180, 90, 50, 14));
    // Makes Enter press OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace lom

// Dialog layouts given in dialog units: a quarter of the font's average character width
// horizontally, an eighth of its height vertically, so the layout grows with the font.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

namespace lom {

class DialogUnits {
  public:
    explicit DialogUnits(const QWidget& dialog) {
        const QFontMetrics fm(dialog.font());
        // Average over the Latin letters, as dialog managers measure it.
        const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        baseX_ = (fm.horizontalAdvance(letters) / 26.0 + 1.0) / 2.0;
        baseY_ = fm.height();
    }

    int X(int units) const { return qRound(units * baseX_ / 4.0); }
    int Y(int units) const { return qRound(units * baseY_ / 8.0); }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }

  private:
    double baseX_;
    double baseY_;
};

}  // namespace lom

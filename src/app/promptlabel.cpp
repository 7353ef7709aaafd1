/*
 * Paints the label's text through the widget style, shortening it anew at each paint, so a resize
 * needs no stored cut text and text() is untouched.
 */
#include "app/promptlabel.h"

#include <QPainter>
#include <QStyle>

namespace lom {

QString PromptLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void PromptLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace lom

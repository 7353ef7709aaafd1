// The status bar's message pane: a prompt longer than the pane ends in an ellipsis where the
// pane ends, so that it never reads on into the fields beside it; text() stays whole.
#pragma once

#include <QLabel>

namespace lom {

class PromptLabel : public QLabel {
    Q_OBJECT

  public:
    using QLabel::QLabel;

    // What is painted: the text, cut to the pane's width with an ellipsis where needed.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lom

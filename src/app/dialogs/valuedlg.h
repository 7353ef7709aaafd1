// The base of the one-number dialogs: a label, an edit field, OK and "Abbrechen"; the
// value is checked when OK is pressed.
#pragma once

#include <QDialog>

class QLineEdit;

namespace lom {

class ValueDlg : public QDialog {
    Q_OBJECT

  public:
    ~ValueDlg() override;

    // The accepted value; meaningful after exec() returned Accepted.
    double Value() const { return value_; }
    // The field starts with what the user began to type instead of the number.
    void StartTyped(const QString& text);
    void accept() override;
    void setVisible(bool visible) override;

  protected:
    struct Layout {
        const char* caption;
        int width, height;  // dialog units, as all rectangles below
        QRect edit;
        QRect ok;
        QRect cancel;
        const char* labelText;
        QRect label;
    };
    ValueDlg(const Layout& layout, double initial, QWidget* parent);

    // The message for a rejected number, or an empty string when it is accepted.
    virtual QString Check(double value) const = 0;
    // The message when the text is not a number at all.
    virtual QString NotANumberMessage() const = 0;

  private:
    // Puts the cursor after the typed start, nothing selected.
    void PlaceAfterTyped();

    double value_;
    bool typed_ = false;
    QLineEdit* edit_ = nullptr;
};

}  // namespace lom

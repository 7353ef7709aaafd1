// The document of the single-document window. It holds no data: the view owns the
// drawing and reads and writes its files. It only names the window.
#pragma once

#include <QString>

namespace lom {

class CLomDoc {
  public:
    CLomDoc();
    ~CLomDoc();

    // "Untitled": the view's Open and Save do not rename the document.
    QString Title() const;
};

}  // namespace lom

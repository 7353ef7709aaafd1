/*
 * Supplies the fixed title the main frame uses for unnamed drawings.
 */
#include "app/lomdoc.h"

namespace lom {

CLomDoc::CLomDoc() = default;
CLomDoc::~CLomDoc() = default;

QString CLomDoc::Title() const {
    return QStringLiteral("Untitled");
}

}  // namespace lom

#include "typeset/typeset.h"

#include "typeset/face.h"

namespace typeset {

Document layOut(const letter::Letter &letter, const Settings &settings)
{
    Document doc;
    doc.direction = letter.direction;
    doc.paper = letter.paper;
    doc.pages.append(Page{});
    Q_UNUSED(settings);
    return doc;
}

} // namespace typeset

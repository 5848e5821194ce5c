// The shared steps of the interactive drawing tools: the preview and apply write-backs.
#include "drag.h"

namespace drag {

void DragWrites::Preview(const PolyEditTarget& t) const { PreviewWrite(t, final_); }

void DragWrites::Apply(const PolyEditTarget& t) const { CommitPreview(t, start_, final_); }

}  // namespace drag

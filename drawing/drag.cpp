// The shared steps of the interactive drawing tools: the active viewport for one call and the
// preview and apply write-backs.
#include "drag.h"

#include "host/scene/interface.h"
#include "host/view/viewport.h"

namespace drag {

ActiveView::ActiveView() {
    Interface* ip = GetCOREInterface();
    vp_ = ip->HostActiveViewport();
    if (vp_) {
        gw_ = vp_->ViewportGraphicsOf();
        gw_->SetDrawTransform(Matrix3());
    }
}

ActiveView::~ActiveView() {
    if (vp_) GetCOREInterface()->HostReleaseViewport(vp_);
}

Point3 ActiveView::Screen(const Point3& world) const {
    if (!gw_) return Point3();
    const IPoint3 s = gw_->WorldToScreen(world);
    return Point3(static_cast<float>(s.x), static_cast<float>(s.y), 0.0f);
}

void DragWrites::Preview(const PolyEditTarget& t) const { PreviewWrite(t, final_); }

void DragWrites::Apply(const PolyEditTarget& t) const { CommitPreview(t, start_, final_); }

}  // namespace drag

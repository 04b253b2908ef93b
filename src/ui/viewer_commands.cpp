// The toolpath viewer, opened on the job ("3d View", "3D Viewer") or on a router file.

#include "ui/viewer_box.h"
#include "ui/zarnform.h"

namespace zarn::ui {

void TZarnform::view3d_butClick() {
    OpenToolpathViewer(QString());
}

void TZarnform::OpenToolpathViewer(const QString& routerFile) {
    // Made once: the angles, zoom and pan stay from one opening to the next.
    auto* viewer = findChild<TViewer_box*>("Viewer_box", Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new TViewer_box(*ws_, this);
    if (routerFile.isEmpty())
        viewer->SetSource(TViewer_box::SourceJob);
    else
        viewer->SetSource(TViewer_box::SourceRouterFile, routerFile);
    viewer->exec();
}

}  // namespace zarn::ui

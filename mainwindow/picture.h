#pragma once
// The worksheet's pictures (the graph, the title page's), drawn from their SVG
// sources: at 2x where the painter's device has more pixels than logical ones,
// so that the exported picture is the same at every scale.

#include <QLabel>
#include <QRect>
#include <QString>

namespace quorvane {

// A label at frame in parent showing the picture of resource, found by name and
// read out as accessibleName.
QLabel* MakePicture(QWidget* parent, const QString& name, const QString& resource, QRect frame,
                    const QString& accessibleName);

}  // namespace quorvane

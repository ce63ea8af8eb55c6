// Zoom about a point of the Layouts tab's view.
#include "app/gui/layout_viewport.h"

#include <algorithm>

void TLayoutViewport::ZoomAt(const QPointF& pixel, double factor) {
  const double next = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
  if (next == zoom) return;
  // The fitted point under the pixel stays under it.
  const QPointF fitted = Unmap(pixel);
  zoom = next;
  pan = pixel - fitted * zoom;
}

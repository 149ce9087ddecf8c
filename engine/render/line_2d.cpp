/*
 * Passes the stored points, colour and width to the canvas.
 */
#include "engine/render/line_2d.hpp"

#include "engine/render/canvas.hpp"

namespace engine {

void Line2D::_draw_content(Canvas& canvas) { canvas.draw_polyline(_points, _color, _width); }

}  // namespace engine

/*
 * Turns touch, mouse and key events into cursor moves, taps, pans and zooms. handle_pointer and
 * handle_keys are the two entries; each sorts out one event, updates the finger, drag and cursor
 * state, and calls the private steps. Touch and the left mouse button share begin_drag, drag_to
 * and tap_at, so both tell a tap from a pan by the same test. The cursor is an index into
 * _cursor_ids, so start has to fill the lists before a node can be hit or chosen.
 */
#include "src/ui/map/map_gestures.hpp"

#include <algorithm>

#include "engine/input/input_events.hpp"
#include "engine/input/input_map.hpp"
#include "src/campaign/campaign_data.hpp"
#include "src/ui/map/map_camera.hpp"
#include "src/ui/map/map_geometry.hpp"

using engine::Vector2;

void MapGestures::start(std::vector<std::string> ids, std::vector<std::string> selectable, const std::string& current) {
    _ids = std::move(ids);
    _cursor_ids = std::move(selectable);
    _cursor = 0;
    const auto at = std::find(_cursor_ids.begin(), _cursor_ids.end(), current);
    if (at != _cursor_ids.end()) _cursor = int(at - _cursor_ids.begin());
    // Runs after the search for `current` so that an available node overrides it. With n01 cleared
    // and n02 and n03 available, the cursor lands on n02 even when `current` is n03.
    for (size_t i = 0; i < _cursor_ids.size(); ++i) {
        if (CampaignData::visual_state(_cursor_ids[i]) == CampaignData::VS_AVAILABLE) {
            _cursor = int(i);
            break;
        }
    }
}

std::string MapGestures::cursor_node() const {
    if (_cursor_ids.empty()) return {};
    // The empty check has to come first: with no ids the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    return _cursor_ids[static_cast<size_t>(std::clamp(_cursor, 0, int(_cursor_ids.size()) - 1))];
}

bool MapGestures::is_selectable(const std::string& id) const {
    return std::find(_cursor_ids.begin(), _cursor_ids.end(), id) != _cursor_ids.end();
}

std::string MapGestures::hit_test(Vector2 point, const MapCamera& camera) const {
    std::string best_selectable, best_any;
    // Both distances start at the radius and the tests are strict, so a node exactly 22 px away is
    // missed, and of two equally near nodes the earlier in _ids wins.
    float d_selectable = TAP_RADIUS, d_any = TAP_RADIUS;
    for (const std::string& id : _ids) {
        const float d = (camera.screen_of(MapGeometry::world_position(id)) - point).length();
        if (d < d_any) {
            d_any = d;
            best_any = id;
        }
        // The distance is tested first, which spares the list search in is_selectable for nodes
        // that are too far away.
        if (d < d_selectable && is_selectable(id)) {
            d_selectable = d;
            best_selectable = id;
        }
    }
    // A selectable node 20 px away beats a sealed one 3 px away; the sealed one is returned when
    // no selectable node is in reach.
    return best_selectable.empty() ? best_any : best_selectable;
}

void MapGestures::select(const std::string& id, Target& target) {
    const auto at = std::find(_cursor_ids.begin(), _cursor_ids.end(), id);
    // An id the cursor cannot visit changes nothing: cursor, ribbon and camera stay as they were.
    if (at == _cursor_ids.end()) return;
    _cursor = int(at - _cursor_ids.begin());
    target.show_in_ribbon(id);
    target.steered_camera().glide_into_view(MapGeometry::world_position(id), target.view_size());
}

void MapGestures::move_cursor(Vector2 direction, Target& target) {
    const std::string next = MapGeometry::next_in_direction(_cursor_ids, cursor_node(), direction);
    if (!next.empty()) select(next, target);
}

void MapGestures::tap_at(Vector2 point, Target& target) {
    const std::string id = hit_test(point, target.steered_camera());
    if (id.empty()) return;
    if (!is_selectable(id)) {
        target.show_in_ribbon(id);
        target.shake(id);
        return;
    }
    select(id, target);
    target.open_card(id);
}

// Searches the selectable nodes alone, so a sealed node never takes the cursor. Unlike select it
// does not glide the camera, which would slide the map under the pointer.
void MapGestures::hover_at(Vector2 point, Target& target) {
    const MapCamera& camera = target.steered_camera();
    std::string best;
    float best_d = TAP_RADIUS;
    for (const std::string& id : _cursor_ids) {
        const float d = (camera.screen_of(MapGeometry::world_position(id)) - point).length();
        if (d < best_d) {
            best_d = d;
            best = id;
        }
    }
    // Staying on the same node ends here, so the ribbon is told on a change and not at every mouse
    // motion.
    if (best.empty() || best == cursor_node()) return;
    _cursor = int(std::find(_cursor_ids.begin(), _cursor_ids.end(), best) - _cursor_ids.begin());
    target.show_in_ribbon(best);
}

void MapGestures::begin_drag(Vector2 point, const MapCamera& camera) {
    _dragging = true;
    _drag_moved = false;
    _drag_start = point;
    _drag_pan = camera.pan();
}

void MapGestures::drag_to(Vector2 point, Target& target) {
    // The offset is taken from the press point and added to the pan saved there, so steps do not
    // add up errors. A press at (100, 100) moved to (110, 100) gives the saved pan plus (10, 0).
    const Vector2 delta = point - _drag_start;
    // Stays set until the next begin_drag: a press that wanders off and comes back is not a tap.
    // The pan below follows even moves under the threshold.
    if (delta.length() > DRAG_THRESHOLD) _drag_moved = true;
    target.steered_camera().drag_to(_drag_pan + delta, target.view_size());
    target.view_moved();
}

bool MapGestures::handle_pointer(engine::InputEvent& event, Target& target) {
    MapCamera& camera = target.steered_camera();
    if (auto* t = dynamic_cast<engine::InputEventTouch*>(&event)) {
        if (t->pressed) {
            // Asked for the first finger only. The finger is not stored and the event is not
            // marked handled.
            if (_fingers.empty() && target.over_button(t->position)) return true;  // the button's own
            _fingers.emplace_back(t->index, t->position);
            if (_fingers.size() == 1) {
                begin_drag(t->position, camera);
            } else if (_fingers.size() == 2) {
                // A second finger ends the pan. It is not resumed when one finger lifts, so the
                // finger left over neither pans nor taps until all are up and a new press begins.
                _dragging = false;
                const float d = (_fingers[1].second - _fingers[0].second).length();
                _pinch_distance = d > 0.0f ? d : -1.0f;  // a pinch from one point never zooms
                _pinch_zoom = camera.zoom();
            }
        } else {
            // Worked out before the erase below, which would empty the list. A tap needs the last
            // finger down, no move past the threshold and no pinch since the press.
            const bool only = _fingers.size() == 1 && _fingers[0].first == t->index;
            if (only && _dragging && !_drag_moved) tap_at(t->position, target);
            std::erase_if(_fingers, [&](const auto& f) { return f.first == t->index; });
            if (_fingers.size() < 2) _pinch_distance = -1.0f;
            if (_fingers.empty()) _dragging = false;
        }
        event.set_handled();
        return true;
    }
    if (auto* d = dynamic_cast<engine::InputEventDrag*>(&event)) {
        for (auto& f : _fingers)
            if (f.first == d->index) f.second = d->position;
        if (_fingers.size() >= 2 && _pinch_distance > 0.0f) {
            const float now = (_fingers[1].second - _fingers[0].second).length();
            // The zoom is scaled from its value at the start of the pinch, not from the last step.
            // Fingers 100 px apart at zoom 1.0 and now 150 px apart ask for 1.5.
            camera.zoom_about(_pinch_zoom * now / _pinch_distance, (_fingers[0].second + _fingers[1].second) / 2.0f,
                              target.view_size());
            target.view_moved();
        } else if (_dragging) {
            drag_to(d->position, target);
        }
        event.set_handled();
        return true;
    }
    if (auto* mb = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        // Skipped during a drag, so releasing the button over the chrome still reaches the code
        // that clears _dragging.
        if (!_dragging && target.over_button(mb->position)) return true;
        if (mb->button == engine::MouseButton::LEFT) {
            if (mb->pressed) {
                begin_drag(mb->position, camera);
            } else {
                if (_dragging && !_drag_moved) tap_at(mb->position, target);
                _dragging = false;
            }
            event.set_handled();
            return true;
        }
        if (mb->pressed &&
            (mb->button == engine::MouseButton::WHEEL_UP || mb->button == engine::MouseButton::WHEEL_DOWN)) {
            const float step =
                mb->button == engine::MouseButton::WHEEL_UP ? MapCamera::ZOOM_STEP : -MapCamera::ZOOM_STEP;
            camera.zoom_by(step, mb->position, target.view_size());
            target.view_moved();
            event.set_handled();
            return true;
        }
        return false;
    }
    if (auto* mm = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        if (_dragging)
            drag_to(mm->position, target);
        else
            hover_at(mm->position, target);
        return true;
    }
    return false;
}

void MapGestures::handle_keys(engine::InputEvent& event, const engine::InputMap& map, Target& target) {
    // Tested before the check for an empty list, so the player can leave a map with nothing
    // selectable.
    if (map.is_event_action_pressed(event, "ui_cancel")) {
        event.set_handled();
        target.leave();
        return;
    }
    if (_cursor_ids.empty()) return;
    struct Move {
        const char* action;
        Vector2 direction;
    };
    static constexpr Move MOVES[] = {
        {"ui_right", {1.0f, 0.0f}}, {"ui_down", {0.0f, 1.0f}}, {"ui_left", {-1.0f, 0.0f}}, {"ui_up", {0.0f, -1.0f}}};
    bool acted = false;
    for (const Move& move : MOVES) {
        if (map.is_event_action_pressed(event, move.action)) {
            move_cursor(move.direction, target);
            acted = true;
            // One event moves the cursor once, even when it matches more than one direction.
            break;
        }
    }
    if (!acted && map.is_event_action_pressed(event, "ui_accept")) {
        target.open_card(cursor_node());
        acted = true;
    }
    // Zoom keys are read as raw keys, not as actions, and key repeats are dropped, so holding one
    // gives a single step.
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event); key && key->pressed && !key->echo) {
        float step = 0.0f;
        if (key->scancode == engine::Scancode::E || key->scancode == engine::Scancode::PAGE_UP)
            step = MapCamera::ZOOM_STEP;
        if (key->scancode == engine::Scancode::Q || key->scancode == engine::Scancode::PAGE_DOWN)
            step = -MapCamera::ZOOM_STEP;
        if (step != 0.0f) {
            MapCamera& camera = target.steered_camera();
            camera.zoom_by(step, camera.screen_of(MapGeometry::world_position(cursor_node())), target.view_size());
            target.view_moved();
            acted = true;
        }
    }
    if (acted) event.set_handled();
}

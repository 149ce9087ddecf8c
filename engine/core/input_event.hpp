#pragma once
// The base of every input event delivered through the scene tree. The input module derives
// the concrete kinds (keys, pad, mouse, touch); a node that consumes an event marks it handled
// and it travels no further.
namespace engine {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    bool is_handled() const { return _handled; }
    void set_handled() { _handled = true; }

private:
    bool _handled = false;
};

}  // namespace engine

// A scene's controller: started once when its scene starts, updated once per frame, and told the
// tap actions of the scene's buttons.
#pragma once
#include <string>

class App;
class Scene;

class SceneController {
public:
    virtual ~SceneController() = default;
    virtual void start() {}
    virtual void update() {}
    // The screen changed shape (a phone turned, a window resized): lay the scene out again for the
    // new safe area, at any moment of it.
    virtual void relayout() {}
    virtual void pushAction(const std::string& action) = 0;
    // The player asked to close the window: true keeps the game open (the scene asks first).
    virtual bool holdClose() { return false; }
};

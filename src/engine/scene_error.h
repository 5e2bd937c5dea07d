// What loading a scene throws: the message names the file and the node or setting at fault.
#pragma once
#include <stdexcept>

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A library of the system's opened when first needed, for the life of the process, and the
// functions the game calls in it.
#pragma once
#include <SDL.h>

#include <iostream>
#include <string>
#include <type_traits>

class SharedLibrary {
public:
    explicit SharedLibrary(const char* file) : file_(file), lib_(SDL_LoadObject(file)) {
        if (!lib_) std::cerr << "hoshifuru: cannot load " << file_ << " (" << SDL_GetError() << ")\n";
    }
    // Sets `fn` to the named function; a missing one is said and makes the library unusable.
    template <class F>
    void find(F& fn, const char* name) {
        fn = lib_ ? reinterpret_cast<std::remove_reference_t<F>>(SDL_LoadFunction(lib_, name)) : nullptr;
        if (lib_ && !fn) std::cerr << "hoshifuru: " << file_ << " has no " << name << "\n";
        ok_ = ok_ && fn;
    }
    bool ok() const { return lib_ && ok_; }

private:
    std::string file_;
    void* lib_;
    bool ok_ = true;
};

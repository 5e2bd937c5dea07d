// JavaScript library pieces linked into the game (emcc --js-library): what SDL's own Emscripten code
// and our own browser.cpp call from their inline JavaScript without asking the linker for it.
mergeInto(LibraryManager.library, {
  hoshi_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall', '$stringToNewUTF8'],
  hoshi_sdl_runtime: function () {},
});

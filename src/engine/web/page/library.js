// JavaScript library pieces linked into the game (emcc --js-library): what SDL's own Emscripten code
// calls from its inline JavaScript without asking the linker for it.
mergeInto(LibraryManager.library, {
  hoshi_sdl_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  hoshi_sdl_runtime: function () {},
});

// Makes the game's clips after the title's (those not named title_*) from their recipes, one at a
// time, away from the page's thread, and sends each as a WAV file the moment it is made, by the
// build's own synthesiser (hoshifuru-synth, src/tools/sound_synth_web_main.cpp). The page starts it
// as sound-worker.js?b=BUILD and writes each clip into the game's /sounds.
const build = new URL(self.location.href).searchParams.get('b');
importScripts('hoshifuru-synth.js?b=' + build);

HoshiSynth({
  locateFile: (path) => path + '?b=' + build,
  printErr: (text) => console.warn('hoshifuru sounds: ' + text),
}).then((synth) => {
  const count = synth._synth_clips();
  for (let i = 0; i < count; ++i) {
    const name = synth.UTF8ToString(synth._synth_name(i));
    if (name.startsWith('title_')) continue;  // in the game's files already
    const at = synth._synth_render(i);
    const wav = synth.HEAPU8.slice(at, at + synth._synth_size());
    postMessage({ name, wav }, [wav.buffer]);
  }
  postMessage({ done: true });
}, (err) => {
  console.error('hoshifuru sounds: ' + err);
  postMessage({ done: true });
});

// Per-frame cost of the busiest moments of play, update alone and update + software render (of what
// changed, and of the whole frame), at 720x1280 and 1080x1920; and the cost of a screenshot. Google Benchmark.
#include <benchmark/benchmark.h>

#include <functional>

#include "session.h"

namespace {

struct Moment {
    const char* name;
    std::function<void(Session&)> reach;
};

const Moment kMoments[] = {
    {"title", [](Session& s) {
         s.app.loadScene("TitleScene");
         s.wait(1);
     }},
    {"map_open", [](Session& s) {
         s.town();
         s.press("MAP");
         s.wait(0.6);
     }},
    {"conversation_page", [](Session& s) {
         s.town();
         s.press("HUMAN1");
         s.wait(0.1);
     }},
    {"ending_typing", [](Session& s) {
         s.app.loadScene("EndingScene");
         s.playEnding(6);
     }},
    {"ending_departure", [](Session& s) {
         // The departure runs in the last seconds before the result panel.
         double total;
         {
             Session probe(s.app.fit().widthPx, s.app.fit().heightPx);
             probe.app.setRenderer(nullptr);  // only its length is wanted
             probe.app.loadScene("EndingScene");
             total = probe.playEnding(400);
         }
         s.app.loadScene("EndingScene");
         s.playEnding(total - 2.5);
     }},
};

int widthFor(int64_t arg) { return arg == 1080 ? 1080 : 720; }
int heightFor(int64_t arg) { return arg == 1080 ? 1920 : 1280; }

enum class Draw { None, Changed, Whole };

void updateAndRender(benchmark::State& state, const Moment& m, Draw draw) {
    bool render = draw != Draw::None;
    Session s(widthFor(state.range(0)), heightFor(state.range(0)));
    s.renderer.setReference(draw == Draw::Whole);
    s.app.setRenderer(nullptr);  // getting there is not timed, and need not be drawn
    m.reach(s);
    s.app.setRenderer(&s.renderer);
    s.app.render();
    for (auto _ : state) {
        s.app.frame();
        s.platform.events.take();
        if (render) s.app.render();
    }
}

void shot(benchmark::State& state) {
    Session s(widthFor(state.range(0)), heightFor(state.range(0)));
    s.town();
    s.app.render();
    auto file = std::filesystem::temp_directory_path() / "hoshifuru_bench_shot.png";
    for (auto _ : state) s.renderer.savePNG(file);
    std::filesystem::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Moment& m : kMoments) {
        benchmark::RegisterBenchmark((std::string("update/") + m.name).c_str(),
                                     [&m](benchmark::State& st) { updateAndRender(st, m, Draw::None); })
            ->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(120);
        benchmark::RegisterBenchmark((std::string("update_render/") + m.name).c_str(),
                                     [&m](benchmark::State& st) { updateAndRender(st, m, Draw::Changed); })
            ->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(60);
        // The same frames drawn whole by SDL alone, as before frames were drawn in parts.
        benchmark::RegisterBenchmark((std::string("update_render_whole/") + m.name).c_str(),
                                     [&m](benchmark::State& st) { updateAndRender(st, m, Draw::Whole); })
            ->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(60);
    }
    benchmark::RegisterBenchmark("shot", shot)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

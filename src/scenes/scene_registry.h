// The game's three scenes by name, with their scene files and controllers.
#pragma once

class App;

void registerGameScenes(App& app);

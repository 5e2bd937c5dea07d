// Draws the node trees with SDL's 2D renderer, in a window or on a software surface (headless).
//
// Implemented: pictures from SVG (rasterised at the device pixel size; several at once when a frame
// needs them; kept on disk between launches) and PNG, tint and alpha, rotation and scale, plain and
// rounded rectangles, rich text with <color=...> and Japanese line breaking, clipping panels,
// letterboxing (black outside the canvas), PNG capture of a frame. Nodes wholly outside the frame
// or their clip are skipped, and so are those an opaque plain rectangle drawn after them hides whole
// (a scene that fades in from black draws its first frame without making a picture).
// Memory: picture and label textures live in caches bounded in bytes (least recently drawn go first,
// never one drawn this frame); a label is kept in white and tinted when drawn, so a colour tween
// costs no new texture; one label node holds one texture, so typing a line replaces it rather than
// adding one per prefix; a picture under a running scale tween is drawn from one raster at the
// largest scale the tween reaches; what only the old scene drew is freed after a new scene's first frame.
// The software renderer's own per-draw surfaces come from one reused scratch block (pixel_memory.h).
// Frames: a frame is a list of draws; only the places where the list changed since the last frame
// are drawn again (cleared and drawn clipped to them), the rest of the last frame stands, and the
// result is the frame drawn whole, pixel for pixel. A desktop window shows that same frame: the
// places that changed are copied into the window's own surface. The browser draws whole frames
// with its canvas's (WebGL) renderer.
// Missing: clipping of rotated panels (the clip is the panel's unrotated rectangle).
#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/renderer.h"
#include "engine/sdl/draw_list.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/picture_store.h"
#include "engine/sdl/raster_ahead.h"
#include "engine/sdl/texture_cache.h"

struct CacheBudgets {
    size_t pictureBytes = 16u << 20;
    size_t textBytes = 8u << 20;
    uint64_t diskBytes = 96u << 20;
    // From the settings' PICTURE_CACHE_MB and TEXT_CACHE_MB, given for a 1080x1920 frame and scaled
    // to this frame's area (rasters grow with it), and RASTER_DISK_CACHE_MB; defaults otherwise.
    static CacheBudgets fromSettings(const nlohmann::json& settings, int frameW = 1080, int frameH = 1920);
};

class SdlRenderer final : public Renderer {
public:
    // A software renderer on a frame of the given size: headless, or shown in a desktop window's own
    // surface (present() copies out what changed).
    SdlRenderer(std::filesystem::path imagesDir, int width, int height, SDL_Window* shownIn = nullptr);
    // The browser: whole frames drawn with the window's (WebGL) renderer.
    SdlRenderer(std::filesystem::path imagesDir, SDL_Window* window);
    ~SdlRenderer() override;

    void render(const Node* scene, const Node* overlay, const ScreenFit& fit) override;
    void present() override;
    bool savePNG(const std::filesystem::path& file) override { return savePNG(file, false); }
    // `opaque`: alpha 255 throughout, for a picture the player keeps (the frame's alpha bytes are
    // what its blends left, not transparency).
    bool savePNG(const std::filesystem::path& file, bool opaque);
    void sceneChanged() override;
    // False when no frame could be made (the size was too large for memory).
    bool ready() const { return renderer_ != nullptr; }
    // A new frame size (a window resized): everything is drawn and shown again.
    void resize(int width, int height);
    // The window lost what it showed: the next present shows the whole frame again.
    void exposed();
    FontLibrary& fonts() { return fonts_; }

    void setBudgets(const CacheBudgets& budgets);
    // Keeps rasterised pictures and the labels a scene opens with (up to diskBytes), and the fonts
    // found, in this folder between launches.
    void setCacheDir(const std::filesystem::path& dir, uint64_t diskBytes);
    const TextureCache& pictureCache() const { return pictures_; }
    const TextureCache& textCache() const { return texts_; }
    // Every frame drawn whole with SDL's own draws, every node drawn even where an opaque fill above
    // hides it: the reference that frames drawn in parts must match.
    void setReference(bool on) { reference_ = on; }
    // A shown window's frames make no picture themselves: what a frame lacks is made on worker threads
    // while the last frame stands (held() says so; a first frame waits), and after a scene's first
    // frame the pictures of its hidden windows are made ahead, the largest first.
    void setMakeAhead(bool on);
    bool held() const override { return held_; }
    // Without threads (the browser): makes what is wanted ahead until `until`, between frames; whether
    // anything is left to make.
    bool makeAheadUntil(RasterAhead::Clock::time_point until);
    // Waits until what is being made ahead is made (tests and benchmarks).
    void finishAhead() {
        if (ahead_) ahead_->finish();
    }
    // How many rectangles the last frame redrew (0: the whole frame).
    size_t lastRegions() const { return lastRegions_; }
    // The software frame's pixels (ARGB8888); null in the browser.
    const SDL_Surface* frame() const { return surface_; }

private:
    void drawTree(const Node* scene, const Node* overlay, const ScreenFit& fit);
    void drawNode(const Node& n, const WorldXform& parent, Vec2 parentReach, const ScreenFit& fit, SDL_Rect clip,
                  bool hasClip);
    void drawPicture(const Node& n, const WorldXform& w, Vec2 reach, const ScreenFit& fit);
    void drawRect(const Node& n, const WorldXform& w, const ScreenFit& fit);
    static WorldXform fillPlace(const Node& n, const WorldXform& placed, const ScreenFit& fit, float& hw, float& hh);
    void drawMirroredCopies(const DrawOp& picture);
    // Whether bleeding nodes go on into side margins: the frame is wider than the reference picture.
    static bool bleeds(const ScreenFit& fit);
    void drawText(const Node& n, const WorldXform& w, const ScreenFit& fit);
    bool onScreen(Vec2 centre, float w, float h, float rotation) const;
    void noteCover(const Node& n, const WorldXform& w, const ScreenFit& fit);
    bool coveredLater(uint32_t order, SDL_Rect bounds) const;
    std::vector<PictureStore::Request> hiddenWanted();
    SDL_Rect pictureBounds(Vec2 centre, float w, float h, float rotation) const;
    PictureStore::Request rasterFor(const std::string& name, float pw, float ph, bool edgeToEdge = false);
    void makeTextures(const std::vector<PictureStore::Request>& requests, const std::function<void()>& meanwhile = {});
    bool texturesFromAhead(const std::function<void()>& meanwhile);
    void queueHiddenPictures(const Node& n, Vec2 scale, const ScreenFit& fit, std::vector<PictureStore::Request>& out);
    std::vector<PictureStore::Request> readCachedTextures(const std::vector<PictureStore::Request>& requests);
    TextureCache::Entry* textTexture(const Node& n, int fontPx, int boxW, int boxH);
    SDL_Surface* composeLabel(const Node& n, int fontPx, int boxW, int boxH, bool tinted);
    // The most rows a label boxW wide may have: a few frames of pixels.
    int tallestLabel(int boxW) const;
    uint64_t keptLabelHash(const Node& n, const std::string& content, int boxW);
    SDL_Texture* keptTexture(const RasterDiskCache::Hit& hit);
    SDL_Texture* lockedTexture(const RasterDiskCache::Hit& hit, void*& pixels, int& pitch);
    SDL_Texture* readableTexture(SDL_Surface* s);
    void drawArea(SDL_Rect area, bool part);
    bool drawInBands(const std::vector<const DrawOp*>& ops, SDL_Rect area);
    DrawOp& record(DrawOp::Kind kind, const Node& n);
    void run(const DrawOp& op, const SDL_Rect* region);
    bool copyExactly(const DrawOp& op, const SDL_Rect* region);
    bool fillExactly(const DrawOp& op, const SDL_Rect* region);

    SDL_Surface* surface_ = nullptr;
    SDL_Window* shownIn_ = nullptr;
    std::thread screenPages_;
    // What the window has not been shown yet: these places, or (whole) all of the frame.
    std::vector<SDL_Rect> unshown_;
    bool unshownWhole_ = true;
    bool showFailureTold_ = false;
    SDL_Renderer* renderer_ = nullptr;
    FontLibrary fonts_;
    std::unique_ptr<RasterDiskCache> disk_;
    PictureStore store_;
    TextureCache pictures_;
    TextureCache texts_;
    std::unordered_map<const Node*, std::string> labelContent_;  // what each label's texture shows
    uint64_t frameCount_ = 0;
    bool labelFailureTold_ = false;  // a label too large to make is said once, then left undrawn
    uint64_t scene_ = 0;
    bool releasePending_ = false;
    // Labels a scene opens with are kept on disk, so that a later launch draws its first frame without
    // setting type; later ones come and go with play (typing, counters) and are not worth a file each.
    bool keepLabels_ = true;
    // The first pass of a frame only gathers the pictures it lacks, to make them all at once.
    bool gathering_ = false;
    // Then, while those pictures are made on other threads, a pass sets the frame's labels (until
    // this time, where there are none).
    bool settingLabels_ = false;
    std::optional<RasterAhead::Clock::time_point> labelsUntil_;
    std::vector<PictureStore::Request> wanted_;
    std::unique_ptr<RasterAhead> ahead_;
    bool held_ = false;
    bool shownOnce_ = false;     // a frame of this size was drawn: a held frame has one to stand for it
    bool aheadPending_ = false;  // the scene's hidden pictures are queued after its first frame
    std::unordered_map<std::string, size_t> wantedKeys_;  // -> its place in wanted_
    // Where each wanted picture is drawn in this frame: the node's place in the drawing order and
    // the pixels it may touch; a picture every draw of which is hidden is not wanted yet.
    struct WantedAt {
        size_t request;
        uint32_t order;
        SDL_Rect bounds;
    };
    std::vector<WantedAt> wantedAt_;
    // Opaque plain rectangles of this frame (a fade at full black), by their place in the drawing order
    // and the pixels they surely fill: what is drawn before one, inside it, leaves no pixel (a title
    // that fades in from black has its first frame without its pictures).
    struct Cover {
        uint32_t order;
        SDL_Rect filled;
    };
    std::vector<Cover> covers_;
    uint32_t order_ = 0;  // the node being drawn, counted in drawing order
    bool hidSome_ = false;  // this frame left a node undrawn under a cover
    int framesHiding_ = 0;
    SDL_Rect visible_{0, 0, 0, 0};  // the frame, or the clip of the node being drawn
    SDL_Rect clip_{0, 0, 0, 0};
    bool hasClip_ = false;
    // This frame's draws and the last frame's; what the last frame is drawn into in a window.
    std::vector<DrawOp> ops_, lastOps_;
    SDL_Rect lastFrame_{0, 0, 0, 0};
    bool wholeNext_ = true;
    bool reference_ = false;
    size_t lastRegions_ = 0;
};

/*
 * Turns named art recipes into sprites, painted on first use or ahead of it. LoadDocument fills
 * the palette and recipes; Find and TryFind build a missing sprite through StartJob and Build,
 * waiting for its painting. Prepare instead gives the painting to the worker pool and queues an
 * Upload, which UploadPrepared finishes on the main thread within a time budget. Sprites are owned
 * by the library, and its generation rises when existing ones are dropped or replaced, which tells
 * each SpriteHandle to look its sprite up again.
 */
#include "engine/render/SpriteLibrary.h"

#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <spdlog/fmt/fmt.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// Done once a prepared picture is painted, found and on the renderer. Never given to the workers:
// it runs on the main thread, from UploadPrepared or from whoever finishes it.
class SpriteLibrary::Upload : public BackgroundJob {
public:
    Upload(SpriteLibrary& library, std::string name, std::shared_ptr<SpriteJob> painting)
        : m_library(library), m_name(std::move(name)), m_painting(std::move(painting)) {}
    // Asked by UploadPrepared first, since running the upload before the painting is done would
    // make the frame wait for it.
    bool Painted() const { return m_painting->IsDone(); }

protected:
    void Work() override { m_library.FinishUpload(m_name); }

private:
    SpriteLibrary& m_library;
    std::string m_name;
    std::shared_ptr<SpriteJob> m_painting;
};

SpriteLibrary& SpriteLibrary::Instance() {
    static SpriteLibrary library;
    return library;
}

SpriteLibrary::SpriteLibrary() { AddBuiltins(); }

// The soft particle dot exists without any recipe file. It has no entry in m_sources, so its
// painting gets no cache key.
void SpriteLibrary::AddBuiltins() {
    ArtRecipe dot;
    dot.name = ParticleSprite;
    dot.width = dot.height = 32;
    ArtLayer glow;
    glow.shape = ArtLayer::Shape::Circle;
    glow.center = {16, 16};
    glow.radii = {15, 15};
    glow.fill.kind = ArtPaint::Kind::Radial;
    glow.fill.from = {16, 16};
    glow.fill.radius = 15;
    glow.fill.stops = {{0, Color(1, 1, 1, 1)}, {0.45f, Color(1, 1, 1, 0.8f)}, {1, Color(1, 1, 1, 0)}};
    dot.layers.push_back(glow);
    m_recipes[dot.name] = dot;
}

void SpriteLibrary::Clear() {
    m_palette.clear();
    m_recipes.clear();
    m_sources.clear();
    m_jobs.clear();
    m_uploads.clear();
    m_uploadQueue.clear();
    m_sheetOfFrame.clear();
    m_sprites.clear();
    m_missing.clear();
    // The sprites that handles point to are gone; the new number makes them look again.
    ++m_generation;
    AddBuiltins();
}

bool SpriteLibrary::LoadDocument(const json& document, const std::string& source, std::string& error) {
    if (!document.is_object()) {
        error = source + ": a recipe file is a JSON object";
        return false;
    }
    try {
        // Each colour is parsed against the palette filled so far. If one fails, the colours
        // before it stay, and none of this document's sprites are loaded.
        if (document.contains("palette"))
            for (const auto& [name, value] : document.at("palette").items()) m_palette[name] = ParseArtColor(value, m_palette);
    } catch (const std::exception& e) {
        error = source + ": palette: " + e.what();
        return false;
    }
    bool ok = true;
    if (!document.contains("sprites")) return true;
    for (const auto& [name, recipe] : document.at("sprites").items()) {
        try {
            // The right side is evaluated first, so a recipe that fails to parse leaves an earlier
            // one of the same name in place.
            const ArtRecipe& parsed = m_recipes[name] = ParseArtRecipe(name, recipe, m_palette);
            m_sources[name] = recipe;
            // Whatever was made from the earlier recipe is dropped, so that the next use paints
            // the new one.
            m_jobs.erase(name);
            m_uploads.erase(name);
            // A placeholder is stored as a sprite too, so handles that show one also pick up the
            // new recipe.
            if (m_sprites.erase(name)) ++m_generation;
            m_missing.erase(name);
            for (int frame = 0; frame < parsed.frames; ++frame) {
                std::string frameName = parsed.FrameName(frame);
                m_sheetOfFrame[frameName] = name;
                if (m_sprites.erase(frameName)) ++m_generation;
                m_missing.erase(frameName);
            }
        } catch (const std::exception& e) {
            // One bad recipe does not stop the others; the messages are gathered one per line.
            if (!error.empty()) error += "\n";
            error += source + ": " + e.what();
            ok = false;
        }
    }
    return ok;
}

bool SpriteLibrary::LoadDirectory(const std::string& directory, std::vector<std::string>* problems) {
    bool ok = true;
    auto fault = [&](const std::string& text) {
        Log::Error("art {}", text);
        if (problems) problems->push_back(text);
        ok = false;
    };
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // An unreadable folder yields no entries above, so this code is what tells it from an empty
    // one.
    if (ec) {
        fault("folder " + directory + " cannot be read: " + ec.message());
        return false;
    }
    // Directory order is unspecified. Sorting makes the result repeatable: of two recipes with the
    // same name, the one in the later file stands.
    std::sort(files.begin(), files.end());
    // Palettes first, so that any file may use the colours of any other.
    std::vector<std::pair<fs::path, json>> documents;
    for (const auto& file : files) {
        json doc;
        std::vector<LoadError> errors;
        if (!ContentJson::ReadFile(file, doc, errors)) {
            fault(JoinErrors(errors));
            continue;
        }
        if (doc.is_object() && doc.contains("palette")) {
            json paletteOnly = {{"palette", doc.at("palette")}};
            std::string error;
            if (!LoadDocument(paletteOnly, file.string(), error)) fault(error);
        }
        documents.emplace_back(file, std::move(doc));
    }
    for (auto& [file, doc] : documents) {
        std::string error;
        // Loads the whole document, its palette once more included.
        if (!LoadDocument(doc, file.string(), error)) fault(error);
    }
    Log::Debug("art: {} recipes from {}", m_recipes.size(), directory);
    return ok;
}

// Appends the recipe's JSON, then the palette colours and other recipes its strings name, so that
// a change in any of them changes the cache key.
void SpriteLibrary::DescribeRecipe(const std::string& name, std::set<std::string>& described, std::string& out) const {
    auto source = m_sources.find(name);
    // The set also ends the recursion when recipes name each other, and lists a recipe used twice
    // just once.
    if (source == m_sources.end() || !described.insert(name).second) return;
    out += "recipe " + name + " " + source->second.dump() + "\n";
    // Any string may name a palette colour or a recipe it uses; naming one by chance only costs a miss.
    std::vector<const json*> open{&source->second};
    // Walks the JSON with its own stack; the recursion below is for other recipes.
    while (!open.empty()) {
        const json* value = open.back();
        open.pop_back();
        if (value->is_structured()) {
            for (const auto& item : *value) open.push_back(&item);
        } else if (value->is_string()) {
            const auto& text = value->get_ref<const std::string&>();
            if (auto colour = m_palette.find(text); colour != m_palette.end())
                out += fmt::format("colour {} {} {} {} {}\n", text, colour->second.r, colour->second.g, colour->second.b, colour->second.a);
            if (text != name && m_sources.count(text)) DescribeRecipe(text, described, out);
        }
    }
}

std::string SpriteLibrary::CacheDescription(const std::string& name, const std::vector<ArtPainter::SurfacePtr>& texts) const {
    if (!m_sources.count(name)) return {};
    // The format number and version come first, so changing either makes a different key and older
    // entries are no longer found.
    std::string out = fmt::format("art {} {}\n", SpriteJob::kArtFormat, LUMIVALE_VERSION);
    std::set<std::string> described;
    DescribeRecipe(name, described, out);
    // Texts are drawn with whatever fonts this machine has: their pixels are part of the picture.
    for (const auto& text : texts) {
        std::string pixels;
        if (text)
            for (int y = 0; y < text->h; ++y)
                pixels.append(static_cast<const char*>(text->pixels) + y * text->pitch, static_cast<std::size_t>(text->w) * 4);
        // The size is written next to the hash because the same bytes could form pictures of
        // different shapes, such as 2x8 and 4x4.
        out += fmt::format("text {}x{} {}\n", text ? text->w : 0, text ? text->h : 0, CacheKey::Of(pixels).Hex());
    }
    return out;
}

std::shared_ptr<SpriteJob> SpriteLibrary::StartJob(const ArtRecipe& recipe) {
    // All frames of a sheet share the sheet's one job.
    if (auto it = m_jobs.find(recipe.name); it != m_jobs.end()) return it->second;
    ArtRecipe painted = recipe;
    try {
        // If expanding throws, painted still holds the plain copy of the recipe made above.
        painted = ExpandArtRecipe(recipe, [this](const std::string& name) { return Recipe(name); });
    } catch (const std::exception& e) {
        Log::Error("art {}; drawing the picture without those layers", e.what());
    }
    // Done here and not in the job, as texts are drawn on the main thread; their pixels also enter
    // the cache key.
    auto texts = ArtPainter::DrawTexts(painted);
    std::optional<CacheKey> key;
    if (DiskCache::Shared().IsOpen()) {
        std::string description = CacheDescription(recipe.name, texts);
        if (!description.empty()) key = CacheKey::Of(description);
    }
    auto job = std::make_shared<SpriteJob>(std::move(painted), std::move(texts), key);
    m_jobs[recipe.name] = job;
    return job;
}

std::shared_ptr<BackgroundJob> SpriteLibrary::Prepare(std::string_view name) {
    std::string key(name);
    // Placeholders count as present here too, so a name already found missing is not prepared.
    if (m_sprites.count(key)) return nullptr;
    if (auto it = m_uploads.find(key); it != m_uploads.end()) return it->second;
    const ArtRecipe* recipe = RecipeFor(key);  // its own, or its sheet's
    if (!recipe) return nullptr;
    // Build removes its job before it returns, so a job found here came from an earlier Prepare
    // and was submitted then. Without this check, a second frame of the same sheet would submit it
    // again.
    const bool started = m_jobs.count(recipe->name) > 0;
    auto job = StartJob(*recipe);
    if (!started) WorkerPool::Shared().Submit(job);
    // Each name gets its own upload, even when several wait for the same painting.
    auto upload = std::make_shared<Upload>(*this, key, job);
    m_uploads[key] = upload;
    m_uploadQueue.push_back(upload);
    return upload;
}

void SpriteLibrary::FinishUpload(const std::string& name) {
    m_uploads.erase(name);
    // Builds the sprite from the painted job, or returns at once if another frame of the sheet has
    // built it already. When the upload is finished early, this is where the painting is waited
    // for.
    const Sprite* sprite = TryFind(name);
    RenderSystem* render = RenderSystem::Current();
    // Without a render system the texture is left as it is.
    if (sprite && sprite->texture && render) render->Device().Upload(*sprite->texture);
}

void SpriteLibrary::UploadPrepared(double budgetMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    bool any = false;
    for (auto& upload : m_uploadQueue) {
        // The first ready upload runs whatever the budget, so the queue always moves on. The
        // budget is checked between uploads: with 2 ms and uploads of 1.5 ms, two run and the
        // third waits for the next frame.
        if (any && spent() >= budgetMilliseconds) break;
        // A picture still being painted is passed over and does not hold up those behind it.
        if (upload->IsDone() || !upload->Painted()) continue;
        upload->TryRun();
        any = true;
    }
    // Erased after the loop, since removing entries inside it would invalidate the iteration. This
    // also drops uploads that were finished elsewhere.
    std::erase_if(m_uploadQueue, [](const auto& upload) { return upload->IsDone(); });
}

const Sprite* SpriteLibrary::Build(const ArtRecipe& recipe) {
    std::shared_ptr<SpriteJob> job = StartJob(recipe);
    // Returns at once for a prepared picture that is painted; otherwise the caller bears the
    // painting time.
    job->Finish();
    // The surface can be taken from a job just once, so a finished job must not be found by a
    // later StartJob.
    m_jobs.erase(recipe.name);
    auto sprite = std::make_unique<Sprite>();
    sprite->name = recipe.name;
    sprite->texture = std::make_shared<Texture>(job->TakeSurface());
    sprite->fromCache = job->CameFromCache();
    sprite->width = recipe.width;
    sprite->height = recipe.height;
    sprite->pivot = recipe.pivot;
    sprite->pixelsPerUnit = recipe.pixelsPerUnit;
    sprite->borderLeft = recipe.border[0];
    sprite->borderBottom = recipe.border[1];
    sprite->borderRight = recipe.border[2];
    sprite->borderTop = recipe.border[3];
    const Sprite* out = sprite.get();
    for (int frame = 0; frame < recipe.frames; ++frame) {
        // A frame is a copy of the sheet's sprite: it shares the texture and takes over pivot,
        // scale and borders, while name and region are its own.
        auto cell = std::make_unique<Sprite>(*out);
        cell->name = recipe.FrameName(frame);
        cell->width = recipe.CellWidth();
        cell->height = recipe.CellHeight();
        // Frames run left to right, then down: with 4 columns and cells of 32 by 32, frame 5 is at
        // column 1, row 1, so x = 32 and y = 32.
        cell->x = frame % recipe.columns * cell->width;
        cell->y = frame / recipe.columns * cell->height;
        m_sprites[cell->name] = std::move(cell);
    }
    // The map holds sprites by unique_ptr, so the returned pointer stays good while the map grows,
    // until this entry is erased or replaced.
    m_sprites[recipe.name] = std::move(sprite);
    return out;
}

const ArtRecipe* SpriteLibrary::RecipeFor(const std::string& name) const {
    // A recipe of its own goes before a sheet's frame of the same name.
    if (auto it = m_recipes.find(name); it != m_recipes.end()) return &it->second;
    if (auto sheet = m_sheetOfFrame.find(name); sheet != m_sheetOfFrame.end()) {
        if (auto it = m_recipes.find(sheet->second); it != m_recipes.end()) return &it->second;
    }
    return nullptr;
}

const Sprite* SpriteLibrary::Placeholder(const std::string& name) {
    // One checker texture serves all placeholders and is kept when the library is cleared.
    if (!m_checker) {
        SDL_Surface* s = Texture::CreateSurface(32, 32);
        SDL_LockSurface(s);
        for (int y = 0; y < 32; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            // Squares of 8 pixels: (0, 0) sums to 0 and takes the second colour, (8, 0) sums to 1
            // and takes the first.
            for (int x = 0; x < 32; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FFu : 0xFF202020u;
        }
        SDL_UnlockSurface(s);
        m_checker = std::make_shared<Texture>(s);
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    sprite->texture = m_checker;
    sprite->width = sprite->height = 32;
    // 32 pixels at 32 per unit: a placeholder is one world unit on each side.
    sprite->pixelsPerUnit = 32;
    sprite->placeholder = true;
    const Sprite* out = sprite.get();
    m_sprites[name] = std::move(sprite);
    return out;
}

const Sprite* SpriteLibrary::TryFind(std::string_view name) {
    std::string key(name);
    auto it = m_sprites.find(key);
    // A stored placeholder still means "not found" to callers of TryFind.
    if (it != m_sprites.end()) return it->second->placeholder ? nullptr : it->second.get();
    const ArtRecipe* recipe = RecipeFor(key);
    if (!recipe) return nullptr;
    Build(*recipe);
    // Looked up again because Build returns the whole sheet, while the name may be one of its
    // frames. After a reload with fewer frames, an old frame name still leads to the sheet but has
    // no cell, and gives null.
    it = m_sprites.find(key);
    return it == m_sprites.end() ? nullptr : it->second.get();
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    if (const Sprite* sprite = TryFind(name)) return sprite;
    std::string key(name);
    // TryFind hides placeholders; one made earlier is returned here, so the warning below comes
    // once per name and not at every call.
    auto it = m_sprites.find(key);
    if (it != m_sprites.end()) return it->second.get();
    Log::Warn("sprite \"{}\" does not exist; drawing a placeholder", key);
    m_missing.insert(key);
    return Placeholder(key);
}

bool SpriteLibrary::Has(std::string_view name) const {
    std::string key(name);
    auto it = m_sprites.find(key);
    // A recipe is enough: nothing is painted to answer this.
    return (it != m_sprites.end() && !it->second->placeholder) || RecipeFor(key) != nullptr;
}

const ArtRecipe* SpriteLibrary::Recipe(std::string_view name) const {
    auto it = m_recipes.find(std::string(name));
    return it == m_recipes.end() ? nullptr : &it->second;
}

void SpriteLibrary::Add(Sprite sprite) {
    std::string name = sprite.name;
    m_missing.erase(name);
    // A new name needs no new generation, since a handle that cached a placeholder for it finds
    // that entry counted here.
    if (m_sprites.count(name)) ++m_generation;
    m_sprites[name] = std::make_unique<Sprite>(std::move(sprite));
}

std::vector<std::string> SpriteLibrary::Names() const {
    // The set sorts the names and merges those that are both a recipe and a built sprite.
    std::set<std::string> names;
    for (const auto& [name, recipe] : m_recipes) names.insert(name);
    for (const auto& [frame, sheet] : m_sheetOfFrame) names.insert(frame);
    for (const auto& [name, sprite] : m_sprites)
        if (!sprite->placeholder) names.insert(name);
    return {names.begin(), names.end()};
}

const Sprite* SpriteHandle::Get() const {
    if (m_name.empty()) return nullptr;
    SpriteLibrary& library = SpriteLibrary::Instance();
    // The generation is compared before the pointer is used, as a change may mean that the sprite
    // it points to was destroyed. Placeholders are cached as well, so a missing name is not looked
    // up again at each call.
    if (!m_cached || m_generation != library.Generation() || m_cachedName != m_name) {
        m_cached = library.Find(m_name);
        m_cachedName = m_name;
        m_generation = library.Generation();
    }
    return m_cached;
}

} // namespace engine

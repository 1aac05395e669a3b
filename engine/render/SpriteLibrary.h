#pragma once

#include "engine/render/ArtPainter.h"
#include "engine/render/ArtRecipe.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteJob.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Every picture by name. Recipes from content/art/*.json are read at load; each is painted on a
// worker when Prepare asks for it early (a scene's load does) and put on the renderer a few a frame,
// or else made right away the first time it is found. Painted pixels go to the disk cache, so a
// later run reads them instead. A missing name gets a magenta checker and one warning. Main thread only.
//
// A recipe file: {"palette": {"name": "#rrggbb", ...}, "sprites": {"ui/panel": {recipe}, ...}}; the
// palettes of all files are shared. See ArtRecipe.h for the layers.
class SpriteLibrary {
public:
    static SpriteLibrary& Instance();

    // Reads every *.json of the folder (sorted by name). Faults are logged with the file and the sprite
    // (and added to `problems` when given); false when any file or recipe was at fault (the others
    // still load).
    bool LoadDirectory(const std::string& directory, std::vector<std::string>* problems = nullptr);
    // Reads one recipe document; `source` names it in messages.
    bool LoadDocument(const nlohmann::json& document, const std::string& source, std::string& error);

    // Starts painting the picture on a worker, so that finding it later does not wait. Null when there
    // is nothing to do (unknown, or made already); otherwise a job, done once the picture is painted
    // and uploaded. Finishing that job yourself (main thread only) makes it at once.
    std::shared_ptr<BackgroundJob> Prepare(std::string_view name);
    // Uploads prepared pictures whose painting has ended, for about `budgetMilliseconds`
    // (at least one). The render system calls it at the start of every frame.
    void UploadPrepared(double budgetMilliseconds = 6);
    // Never null: a placeholder when the name is unknown (warned about once per name). A picture not
    // painted yet is painted now, or waited for when a worker is on it.
    const Sprite* Find(std::string_view name);
    // Null when the name is unknown, without a warning.
    const Sprite* TryFind(std::string_view name);
    bool Has(std::string_view name) const;
    // The recipe of that name as read, or null.
    const ArtRecipe* Recipe(std::string_view name) const;
    void Add(Sprite sprite);
    std::vector<std::string> Names() const;
    const ArtPalette& Palette() const { return m_palette; }
    // Names that were asked for and do not exist.
    const std::set<std::string>& MissingNames() const { return m_missing; }
    void Clear();
    // Grows whenever a sprite is replaced or dropped, so holders of pointers look again.
    std::uint64_t Generation() const { return m_generation; }

    // A soft round dot for particles.
    static constexpr const char* ParticleSprite = "builtin/particle";

private:
    SpriteLibrary();
    void AddBuiltins();
    class Upload;
    std::shared_ptr<SpriteJob> StartJob(const ArtRecipe& recipe);
    const Sprite* Build(const ArtRecipe& recipe);
    void FinishUpload(const std::string& name);
    // Everything the picture is made from, for its cache key; empty for recipes not read from content.
    std::string CacheDescription(const std::string& name, const std::vector<ArtPainter::SurfacePtr>& texts) const;
    void DescribeRecipe(const std::string& name, std::set<std::string>& described, std::string& out) const;
    // The recipe that makes a sprite of this name (its own, or its sheet's), or null.
    const ArtRecipe* RecipeFor(const std::string& name) const;
    const Sprite* Placeholder(const std::string& name);

    ArtPalette m_palette;
    std::unordered_map<std::string, ArtRecipe> m_recipes;
    std::unordered_map<std::string, nlohmann::json> m_sources;  // recipes as written
    std::unordered_map<std::string, std::shared_ptr<SpriteJob>> m_jobs;
    std::unordered_map<std::string, std::shared_ptr<Upload>> m_uploads;  // prepared, in the order asked
    std::vector<std::shared_ptr<Upload>> m_uploadQueue;
    std::unordered_map<std::string, std::string> m_sheetOfFrame;  // frame name → its sheet's recipe
    std::unordered_map<std::string, std::unique_ptr<Sprite>> m_sprites;
    std::set<std::string> m_missing;
    std::shared_ptr<Texture> m_checker;
    std::uint64_t m_generation = 1;
};

// A sprite field: the name is what content sets; the sprite is looked up when it is drawn.
class SpriteHandle {
public:
    SpriteHandle() = default;
    SpriteHandle(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const { return m_name; }
    std::string& NameField() { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool Empty() const { return m_name.empty(); }
    // Null when no name is set; a placeholder when the name is unknown.
    const Sprite* Get() const;

private:
    std::string m_name;
    mutable std::string m_cachedName;
    mutable const Sprite* m_cached = nullptr;
    mutable std::uint64_t m_generation = 0;
};

} // namespace engine

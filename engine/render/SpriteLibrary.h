#pragma once

#include "engine/render/ArtRecipe.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Every picture by name. Recipes from content/art/*.json are read at load and each is painted into
// its texture the first time it is asked for. A missing name gets a magenta checker and one warning.
//
// A recipe file: {"palette": {"name": "#rrggbb", ...}, "sprites": {"ui/panel": {recipe}, ...}}; the
// palettes of all files are shared. See ArtRecipe.h for the layers.
class SpriteLibrary {
public:
    static SpriteLibrary& Instance();

    // Reads every *.json of the folder (sorted by name). Faults are logged with the file and the sprite;
    // false when any file or recipe was at fault (the others still load).
    bool LoadDirectory(const std::string& directory);
    // Reads one recipe document; `source` names it in messages.
    bool LoadDocument(const nlohmann::json& document, const std::string& source, std::string& error);

    // Never null: a placeholder when the name is unknown (warned about once per name).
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
    const Sprite* Build(const ArtRecipe& recipe);
    // The recipe that makes a sprite of this name (its own, or its sheet's), or null.
    const ArtRecipe* RecipeFor(const std::string& name) const;
    const Sprite* Placeholder(const std::string& name);

    ArtPalette m_palette;
    std::unordered_map<std::string, ArtRecipe> m_recipes;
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

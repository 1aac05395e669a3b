/*
 * Holds the standard checks and the order they run in. They load content through the engine's own
 * libraries and loaders and pass what goes wrong to the checker. They depend on shared global
 * state: the first installs the name checks, the art check fills the sprite library, and the later
 * ones look names up there while films, templates and scenes load. Most go through their files one
 * by one, so a broken file does not hide the problems of the next.
 */
#include "tools/content-check/ContentChecker.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/ClipRecipe.h"
#include "engine/audio/WavLoader.h"
#include "engine/core/Catalogue.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/media/VideoLibrary.h"
#include "engine/media/VideoSequence.h"
#include "engine/novel/CommandRegistry.h"
#include "engine/novel/NovelContentCheck.h"
#include "engine/render/SpriteLibrary.h"
#include "game/data/GameDataDocument.h"

#include <algorithm>

namespace lumivale {

namespace {

namespace fs = std::filesystem;

// The files with `extension` under `folder` (and its folders), sorted.
std::vector<fs::path> FilesUnder(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    // A missing folder gives an empty list, so a content folder need not have every part.
    if (!fs::is_directory(folder, error)) return files;
    // The error code versions are used so that an unreadable folder does not throw; the walk ends
    // there and the files found so far are kept. The extension is compared exactly, so "a.WAV" is
    // not found for ".wav".
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().extension() == extension) files.push_back(it->path());
    // The order of a directory walk is unspecified; sorting gives the same report each time.
    std::sort(files.begin(), files.end());
    return files;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Names in fields are checked against what the checks below load (see Catalogue.h).
void CheckNamesInFields(ContentChecker&) {
    using engine::Catalogue;
    // A check returns an empty string for a good name and the problem otherwise. The lambdas look
    // into the libraries when a field is checked, not when they are installed, so they can be set
    // before any art is loaded.
    Catalogue::SetCheck(Catalogue::Sprite, [](const std::string& name) {
        return engine::SpriteLibrary::Instance().Has(name) ? std::string{} : "no sprite named '" + name + "'";
    });
    Catalogue::SetCheck(Catalogue::Clip, [](const std::string& name) {
        return Contains(engine::AudioClipLibrary::Content().Names(), name) ? std::string{} : "no audio clip named '" + name + "'";
    });
    Catalogue::SetCheck(Catalogue::Film, [](const std::string& name) {
        return Contains(engine::VideoLibrary::Content().Names(), name) ? std::string{} : "no film named '" + name + "'";
    });
    Catalogue::SetCheck(Catalogue::Template, [](const std::string& name) {
        // A name that does not resolve to a path in the content folder is treated like a missing
        // file.
        auto file = engine::ContentFolder::Resolve("templates/" + name + ".json");
        return file && fs::exists(*file) ? std::string{} : "no template named '" + name + "'";
    });
    Catalogue::SetCheck(Catalogue::Scene, [](const std::string& key) {
        // The registry's own error text already has the needed form: empty when the key was found.
        return engine::SceneManager::Instance()->Registry().Find(key).error;
    });
}

// Every JSON file, also those only the server or tools read.
void CheckJsonFiles(ContentChecker& checker) {
    for (const auto& file : FilesUnder(checker.Content(), ".json")) {
        nlohmann::json document;
        std::vector<engine::LoadError> errors;
        // Later checks read many of these files again and meet the same errors; Report drops the
        // repeats.
        if (!engine::ContentJson::ReadFile(file, document, errors)) checker.Report(errors);
        checker.Count("JSON files");
    }
}

void CheckArt(ContentChecker& checker) {
    auto& sprites = engine::SpriteLibrary::Instance();
    // Sprites left from an earlier load would make a missing name look present, so the library is
    // emptied first.
    sprites.Clear();
    std::vector<std::string> problems;
    sprites.LoadDirectory((checker.Content() / "art").string(), &problems);
    for (auto& problem : problems) checker.Report(std::move(problem));
    checker.Count("sprites", static_cast<int>(sprites.Names().size()));
}

void CheckAudio(ContentChecker& checker) {
    for (const auto& file : FilesUnder(checker.Content() / "audio", ".json")) {
        nlohmann::json document;
        std::vector<engine::LoadError> errors;
        if (!engine::ContentJson::ReadFile(file, document, errors)) {
            checker.Report(errors);
            continue;
        }
        try {
            // The recipe itself is thrown away; building it is the test. The exception is caught
            // for each file, so the other recipes are still checked.
            engine::ClipRecipe::FromJson(document, file.stem().string());
        } catch (const std::exception& e) {
            checker.Report(file.string() + ": " + e.what());
        }
        // A recipe that is not valid JSON has been skipped above and is not counted, while one
        // that reads but does not build is.
        checker.Count("audio recipes");
    }
    for (const auto& file : FilesUnder(checker.Content() / "audio", ".wav")) {
        try {
            engine::WavLoader::Load(file, file.stem().string());
        } catch (const std::exception& e) {
            checker.Report(file.string() + ": " + e.what());
        }
        checker.Count("audio files");
    }
}

// Films load with their art, and name sprites and music that exist; addresses name films.
void CheckVideo(ContentChecker& checker) {
    auto& films = engine::VideoLibrary::Content();
    const auto names = films.Names();
    const auto music = films.Music().Names();
    for (const auto& name : names) {
        std::string error;
        // Find loads the film and returns null with a reason when that fails. The film is counted
        // either way.
        auto film = films.Find(name, error);
        checker.Count("films");
        if (!film) {
            checker.Report(error);
            continue;
        }
        const std::string file = (checker.Content() / "video" / (name + ".json")).string();
        // An empty name means a film without music. The name is looked up among the films' own
        // music, not among the game's audio clips.
        if (!film->music.empty() && !Contains(music, film->music))
            checker.Report(file + ": music '" + film->music + "' is not a clip of video/music");
        for (const auto& element : film->elements)
            if (!element.sprite.empty() && !engine::SpriteLibrary::Instance().Has(element.sprite))
                checker.Report(file + ": element '" + element.id + "': no sprite named '" + element.sprite + "'");
    }
    const fs::path addresses = checker.Content() / "video" / "addresses.json";
    nlohmann::json document;
    std::vector<engine::LoadError> errors;
    // The address file is optional: when it does not exist, errors is empty and nothing is
    // reported. When it cannot be read, the errors say why.
    if (!fs::exists(addresses) || !engine::ContentJson::ReadFile(addresses, document, errors)) return checker.Report(errors);
    if (!document.is_object() || !document.contains("addresses") || !document["addresses"].is_object())
        return checker.Report(addresses.string() + ": expected {\"addresses\": {address: film name}}");
    // The type is tested before the string is taken, because get would throw on a number or a list
    // and end the whole video check.
    for (const auto& [address, film] : document["addresses"].items())
        if (!film.is_string() || !Contains(names, film.get<std::string>()))
            checker.Report(addresses.string() + ": address '" + address + "' names no film: " + film.dump());
}

void CheckTemplates(ContentChecker& checker) {
    const fs::path folder = checker.Content() / "templates";
    for (const auto& file : FilesUnder(folder, ".json")) {
        // The name is the path below templates without its extension and with forward slashes on
        // each platform: "templates/shop/Item.json" gives "shop/Item".
        std::string name = fs::relative(file, folder).replace_extension().generic_string();
        std::vector<engine::LoadError> errors;
        // Asking for the prototype makes the library load the template, and the errors are
        // reported when none comes back.
        if (!engine::TemplateLibrary::Instance().Prototype(name, &errors)) checker.Report(errors);
        checker.Count("templates");
    }
}

void CheckScenes(ContentChecker& checker) {
    const fs::path folder = checker.Content() / "scenes";
    const fs::path index = folder / "index.json";
    nlohmann::json entries;
    std::vector<engine::LoadError> errors;
    // A folder without an index is accepted. An index that cannot be read leaves its errors for
    // the report after the block.
    if (fs::exists(index) && engine::ContentJson::ReadFile(index, entries, errors)) {
        if (!entries.is_array()) checker.Report(index.string() + ": the scene index must be a list of {\"key\": ..., \"file\": ...}");
        else
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const auto& entry = entries[i];
                // The order of the tests matters: looking up a missing key in a const JSON object
                // is undefined, so contains must come first, and the type must be known before the
                // string is taken.
                const bool keyed = entry.is_object() && entry.contains("key") && entry["key"].is_string() && !entry["key"].get<std::string>().empty();
                const bool filed = entry.is_object() && entry.contains("file") && entry["file"].is_string();
                auto path = filed ? engine::ContentFolder::Resolve("scenes/" + entry["file"].get<std::string>()) : std::nullopt;
                // One message covers a missing key, a file that is not text and a file that does
                // not exist. The entry number counts from 0.
                if (!keyed || !path || !fs::exists(*path))
                    checker.Report(index.string() + ": entry " + std::to_string(i) + " must give a key and a file in scenes: " + entry.dump());
            }
    }
    checker.Report(errors);
    for (const auto& file : FilesUnder(folder, ".json")) {
        // The index lies among the scenes but is not one itself.
        if (file == index) continue;
        nlohmann::json document;
        std::vector<engine::LoadError> readErrors;
        checker.Count("scenes");
        if (!engine::ContentJson::ReadFile(file, document, readErrors)) {
            checker.Report(readErrors);
            continue;
        }
        // A new loader for each file keeps the errors of one scene apart from the next. Loading
        // the roots also sends the names in their fields through the installed checks.
        engine::ObjectLoader loader(file.string(), engine::TemplateLibrary::Instance());
        loader.LoadRoots(document);
        checker.Report(loader.Errors());
    }
}

// Every cast file and story script, with the game's commands (registered with the game's types).
void CheckStoryScripts(ContentChecker& checker) {
    const fs::path folder = checker.Content() / "novel";
    // A content folder without story scripts is accepted.
    if (!fs::is_directory(folder)) return;
    for (const auto& error : engine::novel::CheckNovelContent(folder, engine::novel::CommandRegistry::Instance()))
        checker.Report(error.Text());
    // Only the .novel files are counted, though cast files are checked too.
    checker.Count("story scripts", static_cast<int>(FilesUnder(folder, ".novel").size()));
}

void CheckGameData(ContentChecker& checker) {
    const fs::path file = checker.Content() / "gamedata" / "GameData.json";
    if (!fs::exists(file)) return;
    std::vector<engine::LoadError> errors;
    // The document is read for its errors alone, and it is counted even if it has some.
    GameDataDocument::ReadFile(file, errors);
    checker.Report(errors);
    checker.Count("game data documents");
}

} // namespace

// The order matters. The name checks must be in place before templates and scenes load their
// fields, and the art must be loaded before films, templates and scenes name sprites.
void ContentChecker::AddStandardChecks() {
    AddCheck("names", CheckNamesInFields);
    AddCheck("JSON", CheckJsonFiles);
    AddCheck("art", CheckArt);
    AddCheck("audio", CheckAudio);
    AddCheck("video", CheckVideo);
    AddCheck("templates", CheckTemplates);
    AddCheck("scenes", CheckScenes);
    AddCheck("story scripts", CheckStoryScripts);
    AddCheck("game data", CheckGameData);
}

} // namespace lumivale

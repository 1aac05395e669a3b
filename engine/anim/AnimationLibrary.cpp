/*
 * Loads clips, controllers and timelines by name from the content folder and shares each parsed
 * object through a cache. Controllers and timelines get lookup functions that lead back to Clip(),
 * so the clips they ask for come from the same cache. The JSON functions at the end let a
 * component field hold such an object while its document stores only the name.
 */
#include "engine/anim/AnimationLibrary.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"

#include <stdexcept>

namespace engine {

using nlohmann::json;

AnimationLibrary& AnimationLibrary::Instance() {
    static AnimationLibrary library;
    return library;
}

// Shared by the three kinds of asset, which differ in cache, folder and parser. A name that can't
// be resolved, a file that can't be read and a parser that throws all end the same way: the reason
// is logged and kept for Error(), and the result is null.
template <typename T, typename Parse>
std::shared_ptr<const T> AnimationLibrary::Load(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache,
                                                const char* folder, std::string_view name, Parse&& parse) {
    std::string relative = "anim/";
    relative.append(folder).append("/").append(name).append(".json");
    auto file = ContentFolder::Resolve(relative);
    // Keyed by the file, so that a change of content folder reads anew.
    std::string key = file ? file->string() : relative;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const T> loaded;
    std::string error;
    std::vector<LoadError> errors;
    json document;
    if (!file) {
        error = "'" + std::string(name) + "' is not a name inside the content folder";
    } else if (!ContentJson::ReadFile(*file, document, errors)) {
        error = JoinErrors(errors);
    } else {
        try {
            loaded = parse(std::string(name), document);
        } catch (const std::exception& e) {
            error = file->string() + ": " + e.what();
        }
    }
    if (!loaded) {
        Log::Error("animation {} '{}': {}", folder, name, error);
        m_errors[std::string(name)] = error;
    }
    // Failures are cached as null too, so a broken file is read and logged once, not on every
    // request. A corrected file is picked up only after Clear().
    cache[key] = loaded;
    return loaded;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view name) {
    // Clips added from code come before files, so an added clip hides a content clip of the same
    // name.
    if (auto it = m_added.find(name); it != m_added.end()) return it->second;
    return Load(m_clips, "clips", name, [](std::string n, const json& j) { return AnimationClip::Parse(std::move(n), j); });
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view name) {
    // Clips are looked up while the controller is parsed. A cached controller is returned without
    // parsing again, so adding a clip later doesn't cause a new lookup here.
    return Load(m_controllers, "controllers", name, [this](std::string n, const json& j) {
        return AnimatorController::Parse(std::move(n), j, [this](const std::string& clip) { return Clip(clip); });
    });
}

std::shared_ptr<const TimelineAsset> AnimationLibrary::Timeline(std::string_view name) {
    return Load(m_timelines, "timelines", name, [this](std::string n, const json& j) {
        return TimelineAsset::Parse(
            std::move(n), j, [this](const std::string& clip) { return Clip(clip); },
            [](const std::string& sound) { return AudioClipLibrary::Content().Get(sound); });
    });
}

// Errors are kept by bare name for all three kinds, so the latest failure under a name is the one
// returned. The text is empty when nothing failed.
std::string AnimationLibrary::Error(std::string_view name) const {
    auto it = m_errors.find(name);
    return it == m_errors.end() ? std::string() : it->second;
}

void AnimationLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (clip) m_added[clip->Name()] = std::move(clip);
}

// Objects already handed out live on through their shared pointers. Clips given to Add() are
// dropped as well and must be added again, since no file brings them back.
void AnimationLibrary::Clear() {
    m_clips.clear();
    m_controllers.clear();
    m_timelines.clear();
    m_added.clear();
    m_errors.clear();
}

namespace {

template <typename T>
void WriteName(json& j, const std::shared_ptr<const T>& value) {
    j = value ? json(value->Name()) : json(nullptr);
}

// JSON null clears the value, matching what WriteName writes for a null pointer. On an unknown
// name it throws with the library's stored reason attached, and `value` keeps what it held before.
template <typename T, typename Find>
void ReadName(const json& j, std::shared_ptr<const T>& value, const char* what, Find&& find) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    if (!j.is_string()) throw std::runtime_error(std::string("a ") + what + " is given by its name");
    auto found = find(j.get<std::string>());
    if (!found) {
        std::string why = AnimationLibrary::Instance().Error(j.get<std::string>());
        throw std::runtime_error(std::string("no ") + what + " named '" + j.get<std::string>() + "'" + (why.empty() ? "" : ": " + why));
    }
    value = std::move(found);
}

} // namespace

// The JSON library finds these overloads by argument-dependent lookup: the pointed-to types belong
// to `engine`, so the functions must stay in this namespace.
void to_json(json& j, const std::shared_ptr<const AnimationClip>& clip) { WriteName(j, clip); }
void from_json(const json& j, std::shared_ptr<const AnimationClip>& clip) {
    ReadName(j, clip, "clip", [](const std::string& n) { return AnimationLibrary::Instance().Clip(n); });
}
void to_json(json& j, const std::shared_ptr<const AnimatorController>& controller) { WriteName(j, controller); }
void from_json(const json& j, std::shared_ptr<const AnimatorController>& controller) {
    ReadName(j, controller, "controller", [](const std::string& n) { return AnimationLibrary::Instance().Controller(n); });
}
void to_json(json& j, const std::shared_ptr<const TimelineAsset>& timeline) { WriteName(j, timeline); }
void from_json(const json& j, std::shared_ptr<const TimelineAsset>& timeline) {
    ReadName(j, timeline, "timeline", [](const std::string& n) { return AnimationLibrary::Instance().Timeline(n); });
}

} // namespace engine

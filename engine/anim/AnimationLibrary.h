#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AnimationClip;
class AnimatorController;
class TimelineAsset;

// Clips, controllers and timelines by name, read from the content folder on first use and kept:
// content/anim/clips/<name>.json, content/anim/controllers/<name>.json, content/anim/timelines/<name>.json
// (names may hold folders: "Toast/Show"). A missing or broken file gives null, with the reason logged once.
class AnimationLibrary {
public:
    static AnimationLibrary& Instance();

    std::shared_ptr<const AnimationClip> Clip(std::string_view name);
    std::shared_ptr<const AnimatorController> Controller(std::string_view name);
    std::shared_ptr<const TimelineAsset> Timeline(std::string_view name);
    // Why the last look-up of that name failed (empty when it did not).
    std::string Error(std::string_view name) const;

    // A clip made in code, found by its name before any file.
    void Add(std::shared_ptr<const AnimationClip> clip);
    // Forgets everything, so that changed files are read again.
    void Clear();

private:
    template <typename T, typename Parse>
    std::shared_ptr<const T> Load(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache, const char* folder,
                                  std::string_view name, Parse&& parse);

    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> m_clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> m_controllers;
    std::map<std::string, std::shared_ptr<const TimelineAsset>, std::less<>> m_timelines;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> m_added;
    std::map<std::string, std::string, std::less<>> m_errors;
};

// In content files clips, controllers and timelines are written as their names (or null).
void to_json(nlohmann::json& j, const std::shared_ptr<const AnimationClip>& clip);
void from_json(const nlohmann::json& j, std::shared_ptr<const AnimationClip>& clip);
void to_json(nlohmann::json& j, const std::shared_ptr<const AnimatorController>& controller);
void from_json(const nlohmann::json& j, std::shared_ptr<const AnimatorController>& controller);
void to_json(nlohmann::json& j, const std::shared_ptr<const TimelineAsset>& timeline);
void from_json(const nlohmann::json& j, std::shared_ptr<const TimelineAsset>& timeline);

} // namespace engine

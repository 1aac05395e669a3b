#pragma once

#include "engine/audio/AudioClipLibrary.h"
#include "engine/media/VideoSequence.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The films of a folder (content/video), by name: a file's name without .json. A film is read the
// first time it is asked for; its "art" is added to the sprite library then.
//
// Addresses (from remote configuration) name films: addresses.json in the folder maps whole
// addresses or their last path parts to film names ({"addresses": {"opening2": "opening"}}); an
// address that is not mapped names the film of its last path part ("…/opening1.json" → "opening1").
class VideoLibrary {
public:
    explicit VideoLibrary(std::filesystem::path folder);
    // The films of the content folder's video/ (made again when the content folder changes).
    static VideoLibrary& Content();

    // Null, with `error` set, when there is no such film or its file is broken.
    std::shared_ptr<const VideoSequence> Find(const std::string& name, std::string& error);
    // The film an address stands for; null, with `error` set, when it names none.
    std::shared_ptr<const VideoSequence> Resolve(std::string_view address, std::string& error);
    // The film name an address stands for, when there is one.
    std::optional<std::string> NameFor(std::string_view address) const;
    std::vector<std::string> Names() const;
    // The films' music: the clips of the folder's music/.
    AudioClipLibrary& Music();
    const std::filesystem::path& Folder() const { return m_folder; }

    // "https://host/a/opening1.json?x=1#t" → "opening1": the last path part without its extension.
    static std::string LastPathPart(std::string_view address);

private:
    std::shared_ptr<const VideoSequence> Load(const std::string& name, const std::filesystem::path& file);

    std::filesystem::path m_folder;
    std::map<std::string, std::filesystem::path> m_files;
    std::map<std::string, std::string> m_addresses;
    std::map<std::string, std::shared_ptr<const VideoSequence>> m_loaded;
    std::map<std::string, std::string> m_failed;  // name → why it cannot be read
    std::unique_ptr<AudioClipLibrary> m_music;  // made when a film first wants music
};

} // namespace engine

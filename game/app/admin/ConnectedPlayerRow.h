#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListViewCell.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Lumivale::Helper {

class SceneScript_Admin;

// A row of the record editor's connected-players list: the player's uid; pressing it opens the record.
class ConnectedPlayerRow final : public engine::ListViewCell {
public:
    engine::Ref<SceneScript_Admin> parent;
    engine::Ref<engine::Text> text_UID;
    engine::Ref<engine::Image> img_Background;
    engine::Color normalColor = engine::Color::White();
    engine::Color openColor = engine::Color::FromRgba8(230, 221, 250);  // the player whose record is open

    // Shows the player; `open` marks the one whose record the record editor shows.
    void Show(const std::string& uid, bool open);
    const std::string& Uid() const { return m_uid; }
    // Wired in content: the row's button.
    void OnBtn_Open();
    void Fields(engine::FieldVisitor& v) override;

private:
    std::string m_uid;
};

} // namespace Lumivale::Helper

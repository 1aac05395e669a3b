#pragma once

#include "game/data/user_DataInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class Ctrl_Firebase;

// Holds the player record. Each delivery from the database replaces the whole object, so callers
// read Data afresh instead of keeping references into it.
class Ctrl_UserData : public engine::Behaviour {
public:
    // Raised on the frame thread whenever the record changes or is replaced (or goes); the bar and
    // the screens showing counters refresh on it.
    static inline engine::Event<> OnUserDataChanged;

    engine::Ref<Ctrl_Firebase> m_firebase;
    std::shared_ptr<user_DataInfo> Data;  // absent until the first delivery

    void Fields(engine::FieldVisitor& v) override;

    // Makes a delivered record Data: the database's value (a record, or text holding one) or its
    // text. A missing episode part, inventory or chapter list comes out empty; null, empty text or
    // "null" in any case makes Data absent. A record that does not parse is logged and leaves Data
    // as it was.
    bool SetUserData(const nlohmann::json& value);
    bool SetUserData(const std::string& json);
    bool SetUserData(const char* json) { return SetUserData(std::string(json)); }
    // Creates the opened-chapters list when absent.
    void Episode1_StorySet();
    // Appends a stage record for every stage table row the record lacks; existing ones stay as they are.
    void Episode1_GameSet();

private:
    bool Replace(const nlohmann::json& document);
};

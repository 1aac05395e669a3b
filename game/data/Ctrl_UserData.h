#pragma once

#include "game/data/user_DataInfo.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

class Ctrl_Firebase;

// Holds the player record. Each delivery from the database replaces the whole object, so callers
// read Data afresh instead of keeping references into it.
class Ctrl_UserData : public engine::Behaviour {
public:
    engine::Ref<Ctrl_Firebase> m_firebase;
    std::shared_ptr<user_DataInfo> Data;  // absent until the first delivery

    void Fields(engine::FieldVisitor& v) override;

    // Parses a delivered record and makes it Data; a missing episode part, inventory or chapter list
    // comes out empty. A record that does not parse is logged and leaves Data as it was.
    bool SetUserData(const std::string& json);
    // Creates the opened-chapters list when absent.
    void Episode1_StorySet();
    // Appends a stage record for every stage table row the record lacks; existing ones stay as they are.
    void Episode1_GameSet();
};

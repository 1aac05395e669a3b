#pragma once

#include <string>

namespace engine {

class GameObject;

// The loaded scenes as text, one object a line, indented by depth:
//   Name [active|inactive] {Components} rect=(x,y w×h) text="..."
// Rectangles are design pixels (1920×1080, origin top-left), texts as shown (without U+200B).
class TreeDumper {
public:
    static std::string Dump();
    static std::string DumpObject(GameObject* object, int depth = 0);
    // The text an object shows: its own Text, an InputField's text, or the first active Text below it.
    static bool TextOf(GameObject* object, std::string& text);
    // By path from a scene root ("Canvas/Panel/Button"), or a bare name anywhere; active or not.
    static GameObject* FindIncludingInactive(const std::string& path);
};

} // namespace engine

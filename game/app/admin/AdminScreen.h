#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

// What the operator tools' screens share: showing panels, setting texts and messages.
namespace AdminScreen {

void Show(const engine::Ref<engine::GameObject>& object, bool shown);
void SetText(const engine::Ref<engine::Text>& text, const std::string& value);
// A message line in its colour: the calm one, or the one for faults.
void SetMessage(const engine::Ref<engine::Text>& text, const std::string& value, engine::Color color);
// The text without the spaces and tabs around it.
std::string Trimmed(const std::string& text);

} // namespace AdminScreen

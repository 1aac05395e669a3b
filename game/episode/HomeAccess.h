#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
class Toggle;
} // namespace engine
class Ctrl_UserData;
struct ConfigEpisode1Info;
struct VariablesInfo;
struct user_Episode1;

// What the home's screens reach again and again: the record holder, the episode's record and tables,
// the whole-record write, and null-safe show/hide of wired objects.
namespace HomeAccess {

Ctrl_UserData* User();
// The episode-1 part of the record, or null.
user_Episode1* Episode();
const ConfigEpisode1Info* Episode1Config();
const VariablesInfo* Variables();
void WriteRecord();

void Show(const engine::Ref<engine::GameObject>& object, bool on);
void Enable(const engine::Ref<engine::Canvas>& canvas, bool on);
void SetToggle(const engine::Ref<engine::Toggle>& toggle, bool on);

} // namespace HomeAccess

#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The readable C++ name of a type ("engine::Button" rather than "N6engine6ButtonE"), for messages.
std::string TypeName(const std::type_info& type);

} // namespace engine

#pragma once

#include <string>
#include <vector>

namespace engine {

// One problem found in a content file: where it is and what is wrong.
struct LoadError {
    std::string file;        // as opened, e.g. ".../content/templates/Orb.json"
    std::string objectPath;  // names from the file's root, e.g. "Orb/Glow"; empty for the whole file
    std::string component;   // registered type name, when the problem is in a component
    std::string field;       // field or key name, when the problem is in one
    std::string message;

    // "<file>: object 'Orb/Glow', component 'Pulse', field 'speed': type must be number, but is string"
    std::string Text() const;
};

// All problems of one load, one per line.
std::string JoinErrors(const std::vector<LoadError>& errors);

} // namespace engine

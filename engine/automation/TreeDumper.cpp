/*
 * Walks the loaded scenes to print them as text, to look up an object by path and to read the text
 * an object shows. Dump writes a heading for each scene it lists and calls DumpObject on the
 * roots, which then calls itself on the children and asks TextOf for texts. Nothing is kept
 * between calls, so results reflect the scenes at that moment. Without a SceneManager, Dump gives
 * an empty string and the lookup gives null.
 */
#include "engine/automation/TreeDumper.h"

#include "engine/automation/DesignSpace.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Utf8.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <sstream>

namespace engine {

namespace {

// Keeps an object's entry on one line: a newline becomes a backslash and an n. Quotes and
// backslashes inside get a backslash, so the closing quote can be told apart from them.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

// Writes `text` only when it returns true. A field that is not a password wins over any Text on or
// below the object; a password field falls through to the Text search.
bool TreeDumper::TextOf(GameObject* object, std::string& text) {
    if (!object) return false;
    // A password field shows (and reports) only its dots.
    if (auto* field = object->GetComponent<InputField>(); field && field->contentType != InputContentType::Password) {
        text = field->GetText();
        return true;
    }
    Text* t = object->GetComponent<Text>();
    if (!t) t = object->GetComponentInChildren<Text>();
    if (!t) return false;
    text = t->VisibleText();
    return true;
}

GameObject* TreeDumper::FindIncludingInactive(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) parts.push_back(part);
    if (parts.empty() || !SceneManager::Instance()) return nullptr;
    // Empty parts were dropped above, so the path itself is also tested for a slash: "/Canvas" has
    // one part but matches only scene roots.
    if (parts.size() == 1 && path.find('/') == std::string::npos) {
        // A bare name, as GameObject::Find takes it: the first object of that name anywhere.
        GameObject* found = nullptr;
        for (Scene* scene : SceneManager::Instance()->LoadedScenes())
            for (GameObject* root : scene->Roots())
                if (!found) root->Visit(true, [&](GameObject* o) {
                    if (o->Name() == path) found = o;
                    return found == nullptr;
                });
        return found;
    }
    for (Scene* scene : SceneManager::Instance()->LoadedScenes()) {
        for (GameObject* root : scene->Roots()) {
            // Roots may share a name, so when the path breaks off below one root the search goes
            // on to the next. Below a root, each level follows the first live child of that name.
            if (root->Name() != parts[0]) continue;
            GameObject* current = root;
            for (std::size_t i = 1; current && i < parts.size(); ++i) {
                GameObject* next = nullptr;
                for (const auto& child : current->Children())
                    if (!child->IsDestroyed() && child->Name() == parts[i]) {
                        next = child.get();
                        break;
                    }
                current = next;
            }
            if (current) return current;
        }
    }
    return nullptr;
}

std::string TreeDumper::DumpObject(GameObject* object, int depth) {
    std::ostringstream out;
    out << std::string(depth * 2, ' ') << object->Name() << (object->ActiveInHierarchy() ? " [active]" : " [inactive]");
    std::string names;
    for (const auto& c : object->Components()) {
        std::string name = ComponentRegistry::Instance().NameOf(*c);
        if (name.empty() || name == "RectTransform") continue;
        names += (names.empty() ? "" : ", ") + name;
    }
    if (!names.empty()) out << " {" << names << "}";
    if (auto* rt = object->GetComponent<RectTransform>()) {
        Rect r = DesignSpace::RectFromScreen(rt->ScreenRect());
        out << " rect=(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x" << std::lround(r.h) << ")";
    }
    std::string shown;
    // TextOf also looks below the object, so it is asked only when the object has a Text or field
    // of its own. Otherwise the parents of a label would repeat its text.
    if ((object->GetComponent<Text>() || object->GetComponent<InputField>()) && TextOf(object, shown)) out << " text=" << Quote(shown);
    out << "\n";
    for (const auto& child : object->Children())
        if (!child->IsDestroyed()) out << DumpObject(child.get(), depth + 1);
    return out.str();
}

std::string TreeDumper::Dump() {
    std::ostringstream out;
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return {};
    for (Scene* scene : scenes->LoadedScenes()) {
        auto roots = scene->Roots();
        // An empty persistent scene is left out, while another empty scene still gets its heading.
        if (roots.empty() && scene == scenes->PersistentScene()) continue;
        out << "# scene " << Quote(scene->Name()) << (scene == scenes->ActiveScene() ? " (active scene)" : "") << "\n";
        for (GameObject* root : roots) out << DumpObject(root);
    }
    return out.str();
}

} // namespace engine

/*
 * Copies a component by having it list its fields twice: the source's go into a snapshot keyed by
 * name, then the destination's are filled from it. Plain values travel as JSON, references as the
 * GameObjects they lead to, and action lists as pointers. The snapshot lives only for the one Copy
 * call.
 */
#include "engine/core/FieldCopier.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

namespace {

// Which member is filled depends on the kind of field; the others keep their defaults.
struct FieldValue {
    nlohmann::json value;
    std::vector<GameObject*> targets;  // one for a reference, n for a list of them
    // Points into the source component, which must therefore stay in place until the applier has
    // run.
    const ActionList* actions = nullptr;
};
using Snapshot = std::map<std::string, FieldValue, std::less<>>;

class SnapshotTaker final : public FieldVisitor {
public:
    explicit SnapshotTaker(Snapshot& out) : m_out(out) {}

protected:
    void ValueField(std::string_view name, const ValueAccess& a) override { m_out[std::string(name)].value = a.read(a.field); }
    // A null reference still stores one entry, so the applier can tell it from a field that
    // recorded no reference.
    void RefField(std::string_view name, const RefAccess& a) override { m_out[std::string(name)].targets = {a.read(a.field)}; }
    void RefListField(std::string_view name, const RefListAccess& a) override {
        // The lookup creates the entry, so an empty list is recorded too and empties the
        // destination's list.
        auto& targets = m_out[std::string(name)].targets;
        for (std::size_t i = 0, n = a.size(a.field); i < n; ++i) targets.push_back(a.read(a.field, i));
    }
    void ActionField(std::string_view name, ActionList& actions) override { m_out[std::string(name)].actions = &actions; }

private:
    Snapshot& m_out;
};

// Fields are matched by name, so a Fields() that lists some fields only in some states still copies right.
class SnapshotApplier final : public FieldVisitor {
public:
    SnapshotApplier(const Snapshot& in, const FieldCopier::Remap& remap) : m_in(in), m_remap(remap) {}

protected:
    void ValueField(std::string_view name, const ValueAccess& a) override {
        // A field the source did not list keeps the value it has in the destination.
        if (const FieldValue* v = Find(name)) a.write(a.field, v->value);
    }
    void RefField(std::string_view name, const RefAccess& a) override {
        if (const FieldValue* v = Find(name); v && v->targets.size() == 1) a.write(a.field, Map(v->targets[0]));
    }
    void RefListField(std::string_view name, const RefListAccess& a) override {
        const FieldValue* v = Find(name);
        if (!v) return;
        // Sized first because the writes go by index; a longer destination list loses its surplus.
        a.resize(a.field, v->targets.size());
        for (std::size_t i = 0; i < v->targets.size(); ++i) a.write(a.field, i, Map(v->targets[i]));
    }
    void ActionField(std::string_view name, ActionList& actions) override {
        // The address check keeps a list from being copied onto itself when source and destination
        // are the same component.
        if (const FieldValue* v = Find(name); v && v->actions && v->actions != &actions) actions.CopyFrom(*v->actions, m_remap);
    }

private:
    const FieldValue* Find(std::string_view name) const {
        auto it = m_in.find(name);
        return it == m_in.end() ? nullptr : &it->second;
    }
    // Null stays null, and without a remap function the copy refers to the same objects as the
    // source.
    GameObject* Map(GameObject* target) const { return target && m_remap ? m_remap(target) : target; }

    const Snapshot& m_in;
    const FieldCopier::Remap& m_remap;
};

} // namespace

void FieldCopier::Copy(Component& source, Component& destination, const Remap& remap) {
    Snapshot snapshot;
    SnapshotTaker taker(snapshot);
    source.Fields(taker);
    SnapshotApplier applier(snapshot, remap);
    destination.Fields(applier);
}

} // namespace engine

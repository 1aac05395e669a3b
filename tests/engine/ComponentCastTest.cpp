#include "engine/core/Behaviour.h"
#include "engine/core/ComponentCast.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Interface {
    virtual ~Interface() = default;
    int tag = 7;
};
class Plain : public Behaviour {};
// The interface first: the component part sits at an offset, and so does the interface from it.
class Mixed : public Interface, public Behaviour {};
class MixedChild : public Mixed {};

} // namespace

// The remembered answer is the runtime cast's, also across to a second base and for const, the
// first time a type is met and every time after.
TEST(ComponentCast, AgreesWithDynamicCast) {
    Plain plain;
    Mixed mixed;
    MixedChild child;
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : {static_cast<Component*>(&plain), static_cast<Component*>(&mixed), static_cast<Component*>(&child)}) {
            EXPECT_EQ(ComponentCast<Interface>(c), dynamic_cast<Interface*>(c));
            EXPECT_EQ(ComponentCast<Mixed>(c), dynamic_cast<Mixed*>(c));
            EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            const Component* constant = c;
            EXPECT_EQ(ComponentCast<const Interface>(constant), dynamic_cast<const Interface*>(constant));
        }
    }
    EXPECT_EQ(ComponentCast<Interface>(static_cast<Component*>(&child))->tag, 7);
    EXPECT_EQ(ComponentCast<Interface>(static_cast<Component*>(nullptr)), nullptr);
}

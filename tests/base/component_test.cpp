/*
 * Checks TComponent ownership. A component created with an owner is listed by that owner in
 * creation order. FindComponent matches names without regard to case and returns the first match,
 * and destroying either side updates the other. Named returns each part in a unique_ptr so each
 * test decides when parts and owners are destroyed.
 */
#include "base/component.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/exceptions.h"

namespace {

std::unique_ptr<TComponent> Named(TComponent* owner, const char* name) {
  auto c = std::make_unique<TComponent>(owner);
  c->SetName(name);
  return c;
}

TEST(Component, OwnerListsItsPartsInCreationOrder) {
  TComponent form;
  auto a = Named(&form, "CAjuste");
  auto b = Named(&form, "PAjuste");
  auto c = Named(&form, "cajuste");
  ASSERT_EQ(form.ComponentCount(), 3);
  EXPECT_EQ(form.Components(0), a.get());
  EXPECT_EQ(form.Components(2), c.get());
  EXPECT_EQ(b->Owner(), &form);
  // An index out of range on either side throws EListError rather than giving null.
  EXPECT_THROW(form.Components(3), EListError);
  EXPECT_THROW(form.Components(-1), EListError);
}

TEST(Component, FindComponentIgnoresCaseAndTakesTheFirst) {
  TComponent form;
  auto a = Named(&form, "CAjuste");
  auto b = Named(&form, "PAjuste");
  auto c = Named(&form, "cajuste");
  // "CAjuste" and "cajuste" differ only in case, so both lookups return a, the earlier one.
  // "Ajuste" is only part of a name and matches nothing.
  const std::pair<const char*, TComponent*> cases[] = {
      {"CAJUSTE", a.get()}, {"cajuste", a.get()}, {"pAJUSTE", b.get()},
      {"Ajuste", nullptr},  {"", nullptr},
  };
  for (const auto& [name, found] : cases) EXPECT_EQ(form.FindComponent(name), found) << name;
}

TEST(Component, DestructionUnregistersAndDetaches) {
  auto form = std::make_unique<TComponent>();
  auto a = Named(form.get(), "A");
  auto b = Named(form.get(), "B");
  // Destroying a part removes it from its owner's list, so b moves to index 0.
  a.reset();
  ASSERT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), b.get());
  // Destroying the owner leaves b alive and only clears its Owner.
  form.reset();
  EXPECT_EQ(b->Owner(), nullptr);
}

}  // namespace

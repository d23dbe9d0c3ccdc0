/*
 * Keeps each owner's list of child pointers in step with each child's owner_ back-pointer.
 * Construction appends the child through InsertComponent; destruction first clears the
 * back-pointers of children still listed, then takes this object out of its own owner's list
 * through RemoveComponent.
 */
#include "base/component.h"

#include "base/exceptions.h"
#include "base/text.h"

TComponent::TComponent(TComponent* owner) {
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The parts are owned elsewhere; detach those still listed so they never point at us.
  for (TComponent* c : components_) c->owner_ = nullptr;
  // Runs after the children are detached, so the owner's RemoveComponent touches only this
  // object's entry.
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) ListIndexError(index);
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  // std::erase removes every entry equal to the pointer, not just the first.
  std::erase(components_, component);
  component->owner_ = nullptr;
}

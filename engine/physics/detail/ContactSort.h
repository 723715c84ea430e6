#pragma once

#include <vector>

#include "engine/physics/detail/TriggerGrid.h"

namespace engine::detail {

// Puts contacts in key order. A step may sort thousands of pairs whose keys are two small
// collider ids, where a radix sort over the key's used digits beats comparing; `scratch`
// is its second buffer, kept by the caller so that sorting allocates only while it grows.
// A few hundred pairs are compared instead.
void SortByKey(std::vector<Contact>& contacts, std::vector<Contact>& scratch);

}  // namespace engine::detail

#pragma once

#include "engine/scene/Component.h"

// A marker scene data may put on queue objects; nothing reads it.
class NewQueue : public engine::Component {};
